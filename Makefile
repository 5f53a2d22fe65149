# The two commands a new user needs: `make run` and `make test`.
# Both install what is missing (Debian 12, as root or with sudo), configure and build.

BUILD ?= build
CMAKE_FLAGS ?= -DCMAKE_BUILD_TYPE=RelWithDebInfo
JOBS ?= $(shell nproc)

FUZZ_BUILD ?= build-fuzz
FUZZ_SECONDS ?= 60

.PHONY: all deps configure build run test bench fuzz clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: CMakeLists.txt | deps
	cmake -S . -B $(BUILD) -G Ninja $(CMAKE_FLAGS)

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

run: build
	./$(BUILD)/kortie

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

# BENCH_ARGS passes options to both benchmark programs, e.g. BENCH_ARGS=--benchmark_filter=Interpreter
# (quote a filter that holds "|": BENCH_ARGS="--benchmark_filter='A|B'").
bench: build
	scripts/run-bench $(BUILD) $(BENCH_ARGS)

# Every reader of outside data under libFuzzer with address and undefined-behaviour checks.
fuzz:
	@scripts/install-deps --fuzz
	cmake -S . -B $(FUZZ_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
	    -DKORTIE_FUZZ=ON -DKORTIE_TESTS=OFF -DKORTIE_BENCH=OFF
	cmake --build $(FUZZ_BUILD) --target fuzz_all -j $(JOBS)
	scripts/run-fuzz $(FUZZ_BUILD) $(FUZZ_SECONDS)

clean:
	rm -rf $(BUILD) $(FUZZ_BUILD)
