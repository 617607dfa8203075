# Two entry points for a fresh machine: `make run` builds the program and
# draws the bundled example tree; `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# In CI every warning fails the build.
ifdef CI
CMAKE_FLAGS += -DTREEPLOT_WERROR=ON
endif

.PHONY: all build run test sanitize clean

all: build

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(JOBS)

# Draws examples/treefile as PostScript into run/plotfile. The answers are
# those a user would type: L (PostScript), N (no preview), Y (accept).
run: build
	mkdir -p run
	cp examples/treefile run/treefile
	cp data/fontfile run/fontfile
	rm -f run/plotfile
	cd run && printf 'L\nN\nY\n' | ../$(BUILD)/treeplot
	@echo "The drawing is in run/plotfile (Encapsulated PostScript)."

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The same tests under the address and undefined-behaviour sanitizers.
sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTREEPLOT_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) build-sanitize run
