# Short targets in front of CMake. `make run` and `make test` are all a
# newcomer needs on a fresh Debian machine.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test screenshots bench format check clean

all: build

deps:
	@scripts/install-deps

$(BUILD)/build.ninja: | deps
	cmake -S . -B $(BUILD) -G Ninja

configure: deps $(BUILD)/build.ninja

build: configure
	cmake --build $(BUILD) -j $(JOBS)

# Prepares a demo database beside the program when there is none, then starts it.
run: build
	@test -f $(BUILD)/ZENDOR.mdb || $(BUILD)/zendor-db init $(BUILD)/ZENDOR.mdb --demo
	$(BUILD)/zendor

test: build
	cd $(BUILD) && QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

screenshots: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/zendor-screenshots $(BUILD)/screenshots

# Benchmarks need a release build: one in a folder of its own.
BENCH_BUILD ?= build-bench

bench: deps
	cmake -S . -B $(BENCH_BUILD) -G Ninja -DCMAKE_BUILD_TYPE=Release -DZENDOR_TESTS=OFF
	cmake --build $(BENCH_BUILD) -j $(JOBS) --target zendor-bench
	QT_QPA_PLATFORM=offscreen $(BENCH_BUILD)/bench/zendor-bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

# Formatting, a warning-free build and the tests under the sanitizers, each
# build in a folder of its own. The -Werror build optimises as the program's
# build does but writes no debug information; the sanitizer build leaves the
# benchmarks out and keeps line tables only (-g1), enough for its reports.
WERROR_BUILD ?= build-werror
ASAN_BUILD ?= build-asan
SANITIZE = -fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined
SANITIZER_ENV = ASAN_OPTIONS=detect_leaks=1:check_initialization_order=1:strict_init_order=1:detect_stack_use_after_return=1 \
	UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1

check: deps
	clang-format --dry-run --Werror $$(git ls-files '*.cpp' '*.h')
	cmake -S . -B $(WERROR_BUILD) -G Ninja -DCMAKE_CXX_FLAGS=-Werror \
		-DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O2 -DNDEBUG"
	cmake --build $(WERROR_BUILD) -j $(JOBS)
	cmake -S . -B $(ASAN_BUILD) -G Ninja -DZENDOR_BENCH=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo \
		-DCMAKE_CXX_FLAGS="$(SANITIZE)" -DCMAKE_CXX_FLAGS_RELWITHDEBINFO="-O1 -g1" \
		-DCMAKE_EXE_LINKER_FLAGS="$(SANITIZE)"
	$(SANITIZER_ENV) cmake --build $(ASAN_BUILD) -j $(JOBS)
	cd $(ASAN_BUILD) && $(SANITIZER_ENV) QT_QPA_PLATFORM=offscreen ctest --output-on-failure -j $(JOBS)

clean:
	rm -rf $(BUILD) $(WERROR_BUILD) $(ASAN_BUILD) $(BENCH_BUILD)
