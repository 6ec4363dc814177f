// demo.cpp - qv-demo: a host program of the three qv libraries. It loads
// them by module name, reports the user's short-date format, works through
// the shipped data set of savings accounts (dates in database form,
// amounts as 48-bit reals), parses a few typed dates, drives a progress
// bar from 0 to 100 % as it goes, writes the bar's frames as one PNG strip
// and prints a short report. Only when standard output is a terminal does
// it also show the bar live, with escape codes. With --window it shows a
// host dialog on the display, made from a template of its own with a
// caption, the bar and a Cancel button; it advances the bar record by
// record, handling the dialog's input between records so that Cancel
// (mouse or Esc) stops the work, reports how many accounts were done,
// then runs a message loop until the dialog is closed (or --exit-after
// SECONDS); --shot FILE writes what the server shows of it as a PNG.
// --pace SECONDS spreads the work over that long in the window (1.5).
//   qv-demo [--data FILE] [--png FILE] [--window [--pace SECONDS] [--exit-after SECONDS] [--shot FILE]]
#include <climits>
#include <cstdlib>
#include <cstdio>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "tools/demo/accounts.h"
#include "tools/demo/libraries.h"
#include "tools/demo/progress.h"
#include "tools/demo/record.h"
#include "tools/demo/window.h"

#ifndef QV_DEMO_DATA
#define QV_DEMO_DATA "accounts.dat"
#endif

namespace {

using namespace qv::demo;

// Date text as a person sees it: a zero separator shows as nothing.
std::string visible(const char *text, std::size_t len) {
    std::string s;
    for (std::size_t i = 0; i < len; ++i)
        if (text[i] != '\0') s += text[i];
    return s;
}

// build/<preset>/demo-frames.png beside the bin directory of this program.
std::string default_png_path() {
    char exe[PATH_MAX];
    ssize_t n = readlink("/proc/self/exe", exe, sizeof exe - 1);
    if (n <= 0) return "demo-frames.png";
    std::string path(exe, static_cast<std::size_t>(n));
    for (int i = 0; i < 2; ++i) {
        std::size_t slash = path.rfind('/');
        if (slash == std::string::npos) return "demo-frames.png";
        path.resize(slash);
    }
    return path + "/demo-frames.png";
}

void print_settings(const Libraries &libs) {
    char value[202];
    GetProfileString("intl", "sShortDate", "\x01", value, 200);
    char path[1024];
    qv_profile_path(path, sizeof path);
    bool from_profile = std::strcmp(value, "\x01") != 0;
    char sample[32];
    libs.date.jd_datestr(sample, 2451545, sizeof sample - 1);
    std::printf("short-date format: %s (%s); 1 January 2000 reads \"%s\"\n",
                from_profile ? value : "dd.mm.yyyy",
                from_profile ? path : "built-in default, no profile", sample);
}

void print_typed(const Libraries &libs) {
    static const char *const kTyped[] = {"5.3.95", "29.2.2000", "31.4.1995", "1/2/2003", "29.2.1900", "5.3."};
    std::printf("\ntyped dates, read in the current order (GETDATUM, MAKEJDS):\n");
    for (const char *typed : kTyped) {
        qv_short_string text{};
        text.len = static_cast<uint8_t>(std::strlen(typed));
        std::memcpy(text.text, typed, text.len);
        int16_t d = 0, m = 0, y = 0;
        bool ok = libs.date.getdatum(&text, &d, &m, &y);
        int32_t jd = libs.date.makejds(&text);
        if (ok)
            std::printf("  %-11s day %2d month %2d year %4d  day number %ld\n", typed, d, m, y,
                        static_cast<long>(jd));
        else
            std::printf("  %-11s not a valid date (day number %ld)\n", typed, static_cast<long>(jd));
    }
}

}  // namespace

int main(int argc, char **argv) {
    std::string data = QV_DEMO_DATA;
    std::string png = default_png_path();
    std::string shot;
    bool window = false;
    double exit_after = 0;
    double pace = 1.5;  // seconds the work takes in the window
    for (int i = 1; i < argc; ++i) {
        std::string a = argv[i];
        if ((a == "--data" || a == "--png" || a == "--shot") && i + 1 < argc) {
            (a == "--data" ? data : a == "--png" ? png
                                                 : shot) = argv[++i];
        } else if (a == "--window") {
            window = true;
        } else if ((a == "--exit-after" || a == "--pace") && i + 1 < argc) {
            char *end = nullptr;
            double &seconds = a == "--pace" ? pace : exit_after;
            seconds = std::strtod(argv[++i], &end);
            if (end == argv[i] || *end != '\0' || !(seconds > 0) || seconds > 3600) {
                std::fprintf(stderr, "qv-demo: %s: '%s' is not a number of seconds up to 3600\n", a.c_str(), argv[i]);
                return 2;
            }
        } else if (a == "--help" || a == "-h") {
            std::printf("usage: qv-demo [--data FILE] [--png FILE] [--window [--pace SECONDS] [--exit-after SECONDS] [--shot FILE]]\n");
            return 0;
        } else {
            std::fprintf(stderr, "qv-demo: unknown argument '%s' (try --help)\n", argv[i]);
            return 2;
        }
    }

    char error[512];
    Libraries libs;
    if (!load_libraries(&libs, error, sizeof error)) {
        std::fprintf(stderr, "qv-demo: %s\n", error);
        return 1;
    }
    std::vector<unsigned char> bytes;
    if (!read_records(data.c_str(), &bytes, error, sizeof error)) {
        std::fprintf(stderr, "qv-demo: %s\n", error);
        free_libraries(&libs);
        return 1;
    }
    std::size_t count = bytes.size() / kRecordSize;
    bool live = !window && isatty(STDOUT_FILENO) != 0;
    HWND host = 0;
    if (window) {
        const char *why = nullptr;
        host = open_host(&why);
        if (host == 0) {
            std::fprintf(stderr, "qv-demo: cannot open a window: %s\n", why != nullptr ? why : "no display");
            free_libraries(&libs);
            return 2;
        }
    }

    std::printf("qv-demo: QVDATE, QVCALC and QVBAR loaded through LoadLibrary\n");
    std::printf("imports: %s\n", kImportSummary);
    print_settings(libs);

    // The as-of date, written and read back in the user's format.
    qv_short_string as_of = libs.date.makedatestring(31, 12, 2024);
    int32_t as_of_jd = libs.date.makejds(&as_of);

    std::vector<Row> rows;
    {
        std::fflush(stdout);
        Progress bar = host != 0 ? Progress(GetDlgItem(host, kBarId), static_cast<int32_t>(count))
                                 : Progress(160, 20, static_cast<int32_t>(count), live, STDOUT_FILENO);
        char caption[128];
        if (host != 0) {
            std::snprintf(caption, sizeof caption, "Working through %zu savings accounts ...", count);
            set_caption(host, caption);
            show_host(host);
        }
        if (!bar.ok()) {
            std::fprintf(stderr, "qv-demo: cannot create a QVBar window\n");
            free_libraries(&libs);
            return 1;
        }
        bool cancelled = false;
        for (std::size_t i = 0; i < count; ++i) {
            // Between records the dialog handles what comes in: Cancel stops the work.
            if (host != 0 && poll_cancel(host)) {
                cancelled = true;
                break;
            }
            rows.push_back(compute_row(libs, &bytes[i * kRecordSize], as_of_jd));
            bar.set(static_cast<int32_t>(i + 1));
            if (host != 0 && i + 1 < count && wait_or_cancel(host, pace / static_cast<double>(count))) {
                cancelled = true;
                break;
            }
        }
        if (host != 0 && IsWindow(host)) {
            if (cancelled)
                std::snprintf(caption, sizeof caption, "Cancelled after %zu of %zu savings accounts", rows.size(), count);
            else
                std::snprintf(caption, sizeof caption, "%zu savings accounts worked through", count);
            set_caption(host, caption);
            work_done(host);
            settle(host);
            if (!shot.empty() && !screenshot(host, shot.c_str()))
                std::fprintf(stderr, "qv-demo: the screenshot was not written to %s\n", shot.c_str());
        }
        bool written = bar.write_strip(png.c_str());
        std::printf("\n%zu records of %zu bytes from %s; days held up to %s (day number %ld)\n\n",
                    count, kRecordSize, data.c_str(),
                    visible(as_of.text, as_of.len).c_str(), static_cast<long>(as_of_jd));
        std::printf("%-10s %-10s %7s %12s %6s %5s %14s %9s %8s\n", "account", "opened", "days",
                    "principal", "rate%", "years", "final value", "doubles", "log10");
        for (const Row &r : rows) {
            std::printf("%-10s %-10s %7ld %12.2f %6.2f %5d %14.2f ", r.name,
                        visible(r.opened, std::strlen(r.opened)).c_str(),
                        static_cast<long>(r.days_held), r.principal, r.rate, r.years, r.value);
            if (r.doubles) std::printf("%7.1f y ", r.doubling);
            else std::printf("%9s ", "never");
            if (r.log_error) std::printf("%8s\n", "domain error (flag set, cleared)");
            else std::printf("%8.3f\n", r.log10);
        }
        print_typed(libs);
        std::printf("\nprogress bar: %d frames of %dx%d, last at %d %%; ", bar.frames(), bar.width(),
                    bar.height(), bar.last_percentage());
        if (written) std::printf("strip written to %s\n", png.c_str());
        else std::printf("strip NOT written to %s\n", png.c_str());
        if (host != 0)
            std::printf("accounts done: %zu of %zu%s\n", rows.size(), count, cancelled ? " (cancelled)" : "");
        std::fflush(stdout);
        if (host != 0 && IsWindow(host)) run_host(host, exit_after);
    }
    free_libraries(&libs);
    return 0;
}
