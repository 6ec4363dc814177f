# Thin convenience layer over the CMake presets.
.PHONY: deps demo test test-asan build clean bench fuzz-long

# Installs (as root) or names (otherwise) the Debian packages that are missing.
deps:
	@sh tools/deps/install.sh

# Only what the demo needs: its packages (the ones marked [demo]), and a
# build of the libraries and the demo without tests or benchmarks.
demo:
	@sh tools/deps/install.sh demo
	cmake --preset demo >/dev/null
	cmake --build --preset demo
	./build/demo/bin/qv-demo

build:
	cmake --preset default
	cmake --build --preset default

# The normal build and its tests, the same under AddressSanitizer and
# UndefinedBehaviorSanitizer, then a short run of every fuzz target.
test: deps
	cmake --workflow --preset test
	cmake --workflow --preset test-asan
	cmake --workflow --preset test-fuzz

# Benchmarks with the table of ratios against the anchors (not part of test).
bench:
	cmake --preset bench >/dev/null
	cmake --build --preset bench
	python3 bench/ratios.py build/bench/bin/qv-bench
	cmake --build --preset bench --target qv
	python3 bench/bulk_lines.py build/bench/bin/qv
	python3 bench/startup.py build/bench/bin/qv
	/usr/bin/python3 bench/python_read.py build/bench
	/usr/bin/python3 bench/python_dask.py build/bench

# Ten minutes of every fuzz target at once, with a summary (not part of test).
fuzz-long:
	cmake --workflow --preset test-fuzz
	sh fuzz/run-long.sh 600

test-asan:
	cmake --workflow --preset test-asan

clean:
	rm -rf build
