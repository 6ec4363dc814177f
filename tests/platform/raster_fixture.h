// A window on the raster device alone, and its pixels as a character
// picture: '.' white, '#' black, 'g' light grey, 'w' for any other colour.
#pragma once

#include <gtest/gtest.h>

#include <string>

#include "qv/qvplatform.h"

// Gives a test a window drawn on the raster device and a context for it, both held from open()
// until TearDown(). A test must call open() before it uses hwnd, dc or picture(). It may call it
// again for a fresh window, since the old one is released first. picture() turns each pixel into
// one character and each row into one line, so a test can compare the whole buffer as text.
class RasterWindow : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        WNDCLASS wc{};
        wc.lpfnWndProc = DefWindowProc;
        wc.lpszClassName = "RasterWindow";
        RegisterClass(&wc);
    }
    void open(int16_t width, int16_t height) {
        TearDown();
        qv_set_default_devices(QV_DEVICE_RASTER);
        hwnd = CreateWindow("RasterWindow", "", 0, 0, 0, width, height, 0, 0, 0, nullptr);
        ASSERT_NE(hwnd, 0);
        dc = GetDC(hwnd);
        ASSERT_NE(dc, 0);
    }
    void TearDown() override {
        // Runs from open() as well as after each test; the zero handle makes a repeated call do
        // nothing.
        if (hwnd != 0) {
            ReleaseDC(hwnd, dc);
            DestroyWindow(hwnd);
            hwnd = 0;
        }
    }
    std::string picture() const {
        int w = 0, h = 0;
        const uint8_t *p = qv_raster_pixels(hwnd, &w, &h);
        std::string s;
        if (p == nullptr)
            return s;
        for (int y = 0; y < h; ++y) {
            // The rows follow each other without padding, so p simply runs on from one row to the
            // next.
            for (int x = 0; x < w; ++x, p += 3) {
                if (p[0] == 255 && p[1] == 255 && p[2] == 255)
                    s += '.';
                else if (p[0] == 0 && p[1] == 0 && p[2] == 0)
                    s += '#';
                else if (p[0] == 192 && p[1] == 192 && p[2] == 192)
                    s += 'g';
                else
                    s += 'w';
            }
            s += '\n';
        }
        return s;
    }
    HWND hwnd = 0;
    HDC dc = 0;
};
