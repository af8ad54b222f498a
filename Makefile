# The README's two commands: `make play` and `make test`. Plain `make` builds
# everything and forges the game directory.
BUILD      ?= build
SAN_BUILD  ?= build-san
FUZZ_BUILD ?= build-fuzz
# Seconds each fuzz target runs under `make fuzz`; the tests run each for 20.
FUZZ_SECONDS ?= 600
JOBS       ?= $(shell nproc)
GAMEDIR    := $(BUILD)/gamedir
CMAKE_ARGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo
# Seconds of `make soak`; the suite runs the soak for 120 under the sanitizers.
SOAK_SECONDS ?= 1800

.PHONY: all deps build play test test-plain test-san test-fuzz fuzz soak bench clean format

all: deps build

deps:
	@sh scripts/install-deps

build: deps
	cmake -S . -B $(BUILD) $(CMAKE_ARGS) > /dev/null
	cmake --build $(BUILD) -j $(JOBS)

play: build
	@sh scripts/play $(BUILD)

test: build
	$(MAKE) --no-print-directory test-plain
	$(MAKE) --no-print-directory test-san
	$(MAKE) --no-print-directory test-fuzz

test-plain:
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

test-san: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVANT_SANITIZE=ON > /dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) --timeout 900

# Every fuzz target at once for SECONDS; the first finding stops the run (its input is in
# $(FUZZ_BUILD)/fuzz-work/TARGET/finding-*).
define run_fuzz
	cmake -S . -B $(FUZZ_BUILD) -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_C_COMPILER=clang \
	  -DCMAKE_CXX_COMPILER=clang++ -DVANT_FUZZ=ON -DVANT_FUZZ_SECONDS=$(1) > /dev/null
	cmake --build $(FUZZ_BUILD) -j $(JOBS)
	ctest --test-dir $(FUZZ_BUILD) -L fuzz --output-on-failure --stop-on-failure -j $(JOBS)
endef

test-fuzz: deps
	$(call run_fuzz,20)

fuzz: deps
	$(call run_fuzz,$(FUZZ_SECONDS))

# The whole game on random input for half an hour (SOAK_SECONDS) under the sanitizers.
soak: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVANT_SANITIZE=ON > /dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS) --target vant_soak
	ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1 \
	  $(SAN_BUILD)/tests/vant_soak --seconds=$(SOAK_SECONDS)

bench: build
	$(BUILD)/bench/vant_bench

format:
	find game tools tests bench companion -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(SAN_BUILD) $(FUZZ_BUILD)
