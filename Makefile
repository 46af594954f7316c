# Short targets in front of CMake. `make run` and `make test` are all a
# newcomer needs on a fresh Debian machine.
BUILD ?= build
JOBS ?= $(shell nproc)

.PHONY: all deps configure build run test screenshots bench format clean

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

bench: build
	QT_QPA_PLATFORM=offscreen $(BUILD)/bench/zendor-bench

format:
	clang-format -i $$(git ls-files '*.cpp' '*.h')

clean:
	rm -rf $(BUILD)
