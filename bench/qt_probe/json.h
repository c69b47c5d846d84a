#pragma once

#include <string>
#include <vector>

namespace wubrik::bench::probe {

// A flat JSON object, written as it is built.
class Json {
public:
    Json& add(const char* key, double value);
    Json& add(const char* key, const std::string& text);
    // PREFIX_n, _median, _p99, _max, _min and _mean of the values.
    Json& summary(const std::string& prefix, const std::vector<double>& values);
    // The object on one line of standard output.
    void print() const;

private:
    Json& raw(const std::string& key, const std::string& value);
    std::string body_;
};

}  // namespace wubrik::bench::probe
