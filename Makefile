# One-command set-up, build, test and run.
#   make test   installs what is missing, builds everything, checks that
#               clang compiles every file the build compiled (the sanitizer
#               and fuzz builds use clang; scripts/verifier-clang), and runs
#               every test
#   make run    installs, builds the programs it starts (RUN_TARGETS: not
#               the tests nor the benchmarks, which make test builds) and
#               starts the demo: the simulated main server with the demo
#               base, and the program, which connects, logs in and loads
#               the base (Ctrl+C stops both)
#   make bench  builds the benchmarks optimised (RelWithDebInfo, in
#               $(BUILD)-bench) and runs them, then measures the HTTP
#               service against nginx with wrk (installs both when missing),
#               the program's composed pages while the simulated main
#               server answers late, and the program under attack (slow
#               connections, slow bodies, a journal flood, floods of
#               login pages while parents log in), then the
#               report cards of both spaces and the grade sheet for
#               logged-in sessions beside nginx (BENCH_TOURS rounds of
#               BENCH_DUREE each, medians), and the report-card evening
#   make asan   builds the whole suite with clang under AddressSanitizer and
#               UndefinedBehaviorSanitizer into build-asan and runs ctest
#   make tsan   the same under ThreadSanitizer, into build-tsan
#   make fuzz   builds every libFuzzer target (the folders of FUZZ_DIRS) with
#               clang, runs each for FUZZ_SECONDS seconds and prints the
#               executions and crashes of each (not part of make test)
#
# The build of make test and make run is of the Fast type (see
# cmake/Commun.cmake): chosen for a short cold build. BUILD_TYPE changes it
# for a new build directory. Every build takes warnings as errors, and so
# does the clang check of make test; CMAKE_FLAGS=-DVARENTO_WERROR=OFF lets a
# newer compiler's new warnings through.
BUILD ?= build
BUILD_TYPE ?= Fast
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run bench asan tsan fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja -DCMAKE_BUILD_TYPE=$(BUILD_TYPE) $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	@FUZZ_DIRS="$(FUZZ_DIRS)" CLANG_CXX=$(SAN_CXX) CLANG_CC=$(SAN_CC) scripts/verifier-clang $(BUILD) $(JOBS)
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

# The programs scripts/run starts; the web files and the translation file
# beside them come with the program.
RUN_TARGETS ?= varento-net main-server-sim demo-base

run: configure
	cmake --build $(BUILD) -j $(JOBS) --target $(RUN_TARGETS)
	@BUILD=$(BUILD) scripts/run

BENCH_BUILD ?= $(BUILD)-bench

$(BENCH_BUILD)/build.ninja:
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo $(CMAKE_FLAGS)

bench: deps $(BENCH_BUILD)/build.ninja
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target benches
	@set -e; for b in $(BENCH_BUILD)/bin/*_bench; do \
	    [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done
	@BUILD=$(BENCH_BUILD) scripts/bench-http
	@BUILD=$(BENCH_BUILD) scripts/bench-pages
	@BUILD=$(BENCH_BUILD) scripts/bench-attaques
	@BUILD=$(BENCH_BUILD) scripts/bench-sessions
	@BUILD=$(BENCH_BUILD) scripts/bench-service

# The sanitizer builds: the compiler and its run-time libraries come with them.
SAN_CXX ?= clang++-14
SAN_CC ?= clang-14
SAN_PACKAGES ?= clang-14 libclang-rt-14-dev llvm-14

asan tsan:
	@scripts/install-deps $(SAN_PACKAGES)
	cmake -S . -B build-$@ -G Ninja -DCMAKE_CXX_COMPILER=$(SAN_CXX) -DCMAKE_C_COMPILER=$(SAN_CC) \
	    -DVARENTO_SANITISEUR=$(if $(filter asan,$@),address,thread)
	cmake --build build-$@ -j $(JOBS)
	cd build-$@ && ctest --output-on-failure -j $(JOBS)

# Fuzzing: each folder of FUZZ_DIRS is a CMake project of libFuzzer targets
# (executables named fuzz_*; see cmake/Fuzz.cmake). A new folder is one
# more word here.
FUZZ_DIRS ?= foundation/fuzz link/fuzz app/fuzz http/fuzz
FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 120

fuzz:
	@scripts/install-deps $(SAN_PACKAGES)
	@set -e; for d in $(FUZZ_DIRS); do \
	    cmake -S $$d -B $(FUZZ_BUILD)/$$d -G Ninja -DCMAKE_CXX_COMPILER=$(SAN_CXX) -DCMAKE_C_COMPILER=$(SAN_CC); \
	    cmake --build $(FUZZ_BUILD)/$$d -j $(JOBS); done
	@scripts/fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS) $(FUZZ_DIRS)

clean:
	rm -rf $(BUILD) $(BENCH_BUILD) build-asan build-tsan $(FUZZ_BUILD)
