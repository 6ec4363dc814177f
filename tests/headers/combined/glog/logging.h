/* glog/logging.h - a stand-in for glog's logging header, for the headers
 * test only: it defines the names as glog does (LOG(severity) a function-
 * like macro, the COMPACT_GOOGLE_LOG_ severities, CHECK), so that a program
 * including it and the qv headers meets the same macros. */
#ifndef QV_TESTS_HEADERS_COMBINED_GLOG_LOGGING_H
#define QV_TESTS_HEADERS_COMBINED_GLOG_LOGGING_H

#include <iostream>

namespace google {
struct LogMessage {
    std::ostream &stream() { return std::clog; }
};
}  // namespace google

#define COMPACT_GOOGLE_LOG_INFO google::LogMessage()
#define COMPACT_GOOGLE_LOG_ERROR google::LogMessage()
#define LOG(severity) COMPACT_GOOGLE_LOG_##severity.stream()
#define CHECK(condition) \
    if (!(condition)) LOG(ERROR) << "Check failed: " #condition " "

#endif
