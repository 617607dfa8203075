# Two entry points for a fresh machine: `make run` builds the program alone
# and draws the bundled example tree; `make test` builds and runs every test.
BUILD ?= build
# The program alone, without the tests (and without GoogleTest).
RUN_BUILD ?= build-run
PREFIX ?= /usr/local
# Parallel jobs for the builds and the tests: JOBS=N, else the N of
# `make -jN`, else one per core.
JOBS ?=
cores := $(shell nproc 2>/dev/null || echo 2)
jobs = $(or $(JOBS),$(patsubst -j%,%,$(filter -j%,$(MAKEFLAGS))),$(cores))
# In CI every warning fails the build.
ifdef CI
CMAKE_FLAGS += -DTREEPLOT_WERROR=ON
endif

FUZZ_SECONDS ?= 60

.PHONY: all build program run install test test-quick sanitize fuzz clean

all: build

$(BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

build: $(BUILD)/Makefile
	cmake --build $(BUILD) -j $(jobs)

$(RUN_BUILD)/Makefile: CMakeLists.txt
	cmake -S . -B $(RUN_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTREEPLOT_TESTS=OFF $(CMAKE_FLAGS)

program: $(RUN_BUILD)/Makefile
	cmake --build $(RUN_BUILD) -j $(jobs) --target treeplot

# Draws examples/treefile as PostScript into run/tree.ps with the command
# line, then once more through the dialogue into run/plotfile, answering
# L (PostScript), N (no preview), Y (accept) as a user would.
run: program
	mkdir -p run
	$(RUN_BUILD)/treeplot examples/treefile -o run/figure.pdf
	$(RUN_BUILD)/treeplot examples/treefile -o run/figure.svg
	$(RUN_BUILD)/treeplot examples/treefile -o run/figure.png
	$(RUN_BUILD)/treeplot examples/treefile --look classic -o run/tree.ps
	cp examples/treefile run/treefile
	cp data/fontfile run/fontfile
	rm -f run/plotfile
	cd run && printf 'L\nN\nY\n' | ../$(RUN_BUILD)/treeplot
	@echo "The figure of examples/treefile is in run/figure.pdf, run/figure.svg and run/figure.png;"
	@echo "the classic plot in run/tree.ps (command line) and run/plotfile (dialogue), Encapsulated PostScript."

# Installs the program, its font and its man page under PREFIX
# (DESTDIR stages the install elsewhere).
install: program
	cmake --install $(RUN_BUILD) --prefix $(PREFIX)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(jobs)

# The tests without those labelled "long" (inputs of more than 2^31 bytes).
test-quick: build
	cd $(BUILD) && ctest --output-on-failure -j $(jobs) -LE long

# The same tests under the address and undefined-behaviour sanitizers, but
# the long ones: under the sanitizers they take minutes, and the release
# build of `make test` runs them. Every program a test starts passes over
# the caches that libraries keep for the life of the process (lsan.supp).
sanitize:
	cmake -S . -B build-sanitize -DCMAKE_BUILD_TYPE=Debug -DTREEPLOT_SANITIZE=ON $(CMAKE_FLAGS)
	cmake --build build-sanitize -j $(jobs)
	cd build-sanitize && LSAN_OPTIONS=suppressions=$(CURDIR)/tests/lsan.supp:print_suppressions=0 \
	  ctest --output-on-failure -j $(jobs) -LE long

# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS.
fuzz:
	fuzz/run_all.sh $(FUZZ_SECONDS) build-fuzz

clean:
	rm -rf $(BUILD) $(RUN_BUILD) build-sanitize build-fuzz run
