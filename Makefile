# One-command set-up, build, test and run.
#   make test   installs what is missing, builds everything and runs every test
#   make run    installs, builds and starts the demo: the simulated main
#               server with the demo base, and the program, which connects,
#               logs in and loads the base (Ctrl+C stops both)
#   make bench  builds and runs the benchmarks, then measures the HTTP
#               service against nginx with wrk (installs both when missing)
#   make fuzz   builds the libFuzzer targets (link, HTTP) with clang and runs
#               each for FUZZ_SECONDS seconds (not part of make test)
BUILD ?= build
JOBS ?= $(shell nproc 2>/dev/null || echo 2)
CMAKE_FLAGS ?=

.PHONY: all deps configure build test run bench fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja:
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

test: build
	cd $(BUILD) && ctest --output-on-failure -j $(JOBS)

run: build
	@BUILD=$(BUILD) scripts/run

bench: configure
	cmake --build $(BUILD) -j $(JOBS) --target benches
	@set -e; for b in $(BUILD)/bin/*_bench; do \
	    [ -x "$$b" ] || continue; echo "== $$b"; "$$b"; done
	@BUILD=$(BUILD) scripts/bench-http

FUZZ_BUILD ?= $(BUILD)-fuzz
FUZZ_CXX ?= clang++-14
FUZZ_SECONDS ?= 60

fuzz:
	cmake -S link/fuzz -B $(FUZZ_BUILD) -G Ninja -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	mkdir -p $(FUZZ_BUILD)/corpus
	$(FUZZ_BUILD)/fuzz_liaison -max_total_time=$(FUZZ_SECONDS) -max_len=65536 $(FUZZ_BUILD)/corpus
	cmake -S http/fuzz -B $(FUZZ_BUILD)-http -G Ninja -DCMAKE_CXX_COMPILER=$(FUZZ_CXX) -DCMAKE_BUILD_TYPE=RelWithDebInfo
	cmake --build $(FUZZ_BUILD)-http -j $(JOBS)
	mkdir -p $(FUZZ_BUILD)-http/corpus
	$(FUZZ_BUILD)-http/fuzz_http -max_total_time=$(FUZZ_SECONDS) -max_len=4096 $(FUZZ_BUILD)-http/corpus

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD) $(FUZZ_BUILD)-http
