# Two entry points for a fresh machine: `make run` builds the program and
# draws the bundled example tree; `make test` builds and runs every test.
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
# In CI every warning fails the build.
ifdef CI
CMAKE_FLAGS += -DTREEPLOT_WERROR=ON
endif

FUZZ_SECONDS ?= 60

.PHONY: all build run test test-quick sanitize fuzz clean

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

# The tests without those labelled "long" (inputs of more than 2^31 bytes).
test-quick: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS) -LE long

# The same tests under the address and undefined-behaviour sanitizers, but
# the long ones: under the sanitizers they take minutes, and the release
# build of `make test` runs them.
sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTREEPLOT_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-sanitize -j $(JOBS)
	cd build-sanitize && ctest --output-on-failure -j $(JOBS) -LE long

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS.
fuzz:
	fuzz/run_all.sh $(FUZZ_SECONDS) build-fuzz

clean:
	rm -rf $(BUILD) build-sanitize build-fuzz run
