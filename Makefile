# One-command set-up, build, test and run.
#   make test   installs what is missing, builds everything and runs every test
#   make run    installs, builds and starts the demo: the simulated main
#               server with the demo base, and the program, which connects,
#               logs in and loads the base (Ctrl+C stops both)
#   make bench  builds the benchmarks optimised (RelWithDebInfo, in
#               $(BUILD)-bench) and runs them
#   make fuzz   builds the link's libFuzzer target with clang and runs it
#               for FUZZ_SECONDS seconds (not part of make test)
#
# The build of make test and make run is of the Fast type (see
# CMakeLists.txt): chosen for a short cold build. BUILD_TYPE changes it for
# a new build directory.
BUILD ?= build
BUILD_TYPE ?= Fast
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run bench fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@BUILD=$(BUILD) scripts/run

BENCH_BUILD ?= $(BUILD)-bench

$(BENCH_BUILD)/build.ninja:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

bench: deps $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target benches
	@set -e; for b in $(BENCH_BUILD)/bin/*_bench; do \
	    [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done

FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_CXX ?= clang++-14
FUZZ_SECONDS ?= 60

fuzz:
	cmake -S link/fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/fuzz_liaison -max_total_time=$(FUZZ_SECONDS) -max_len=65536 $(FUZZ_BUILD)/corpus

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) $(FUZZ_BUILD)
