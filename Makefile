# The README's two commands: `make play` and `make test`. Plain `make` builds
# everything and forges the game directory.
BUILD      ?= build
SAN_BUILD  ?= build-san
JOBS       ?= $(shell nproc)
GAMEDIR    := $(BUILD)/gamedir
CMAKE_ARGS := -DCMAKE_BUILD_TYPE=RelWithDebInfo

.PHONY: all deps build play test test-plain test-san bench clean format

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

test-plain:
	ctest --test-dir $(BUILD) --output-on-failure -j $(JOBS) --timeout 600

test-san: deps
	cmake -S . -B $(SAN_BUILD) -DCMAKE_BUILD_TYPE=Debug -DVANT_SANITIZE=ON > /dev/null
	cmake --build $(SAN_BUILD) -j $(JOBS)
	ASAN_OPTIONS=detect_leaks=0 UBSAN_OPTIONS=print_stacktrace=1 \
	  ctest --test-dir $(SAN_BUILD) --output-on-failure -j $(JOBS) --timeout 900

bench: build
	$(BUILD)/bench/vant_bench

format:
	find game tools tests bench companion -name '*.cpp' -o -name '*.h' | xargs clang-format -i

clean:
	rm -rf $(BUILD) $(SAN_BUILD)
