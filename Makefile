# Thin convenience layer over the CMake presets.
.PHONY: demo test test-asan build clean

demo:
	cmake --preset default >/dev/null
	cmake --build --preset default --target qv-demo
	./build/default/bin/qv-demo

build:
	cmake --preset default
	cmake --build --preset default

test:
	cmake --workflow --preset test

test-asan:
	cmake --workflow --preset test-asan

clean:
	rm -rf build
