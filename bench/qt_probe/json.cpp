/*
 * Builds a flat JSON object as text: the add overloads format a value, summary adds six statistics
 * through them, and raw joins each field to the body. Braces appear only in print, so the body
 * stays open for more fields.
 */
#include "bench/qt_probe/json.h"

#include <cmath>
#include <cstdio>

#include "bench/qt_probe/statistics.h"

namespace wubrik::bench::probe {

Json& Json::add(const char* key, double value) {
    char number[64];
    // JSON has no infinity or NaN, so those become null; 2.5 becomes 2.5000.
    if (std::isfinite(value)) {
        std::snprintf(number, sizeof number, "%.4f", value);
    } else {
        std::snprintf(number, sizeof number, "null");
    }
    return raw(key, number);
}

Json& Json::add(const char* key, const std::string& text) {
    return raw(key, "\"" + text + "\"");
}

Json& Json::summary(const std::string& prefix, const std::vector<double>& values) {
    add((prefix + "_n").c_str(), static_cast<double>(values.size()));
    add((prefix + "_median").c_str(), quantile(values, 0.5));
    add((prefix + "_p99").c_str(), quantile(values, 0.99));
    add((prefix + "_max").c_str(), quantile(values, 1.0));
    add((prefix + "_min").c_str(), quantile(values, 0.0));
    return add((prefix + "_mean").c_str(), mean(values));
}

void Json::print() const {
    std::printf("{%s}\n", body_.c_str());
}

// The value must already be valid JSON text, quotes included.
Json& Json::raw(const std::string& key, const std::string& value) {
    if (!body_.empty()) body_ += ", ";
    body_ += "\"" + key + "\": " + value;
    return *this;
}

}  // namespace wubrik::bench::probe
