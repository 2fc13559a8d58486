/*
 * Converts between numbers and display text. Format walks the pattern once and hands zero-padded
 * items to ZeroPad; ParseInt goes the other way and returns an empty optional for text it can't
 * take in full. The functions share no state.
 */
#include "engine/runtime/Text.h"

#include <cctype>
#include <climits>
#include <cmath>
#include <vector>

#include "engine/runtime/Math.h"

namespace eng::text {

std::string ZeroPad(long long value, int digits) {
    std::string s = std::to_string(value < 0 ? -value : value);
    while (static_cast<int>(s.size()) < digits) s = "0" + s;
    // The sign is added after padding and doesn't count as a digit: -5 with 2 digits gives "-05".
    return value < 0 ? "-" + s : s;
}

std::string Format(const std::string& pattern, std::initializer_list<double> args) {
    const std::vector<double> a(args);
    std::string out;
    for (size_t i = 0; i < pattern.size(); ++i) {
        if (pattern[i] != '{') {
            out += pattern[i];
            continue;
        }
        const size_t close = pattern.find('}', i);
        // A brace that is never closed is copied literally with the rest of the pattern.
        if (close == std::string::npos) {
            out += pattern.substr(i);
            break;
        }
        const std::string item = pattern.substr(i + 1, close - i - 1);
        const size_t colon = item.find(':');
        const int index = std::atoi(item.substr(0, colon).c_str());
        // An index outside the arguments prints as 0.
        const double v = index >= 0 && index < static_cast<int>(a.size()) ? a[static_cast<size_t>(index)] : 0.0;
        if (colon != std::string::npos) {
            const std::string fmt = item.substr(colon + 1);
            int zeros = 0;
            for (char c : fmt)
                if (c == '0') ++zeros;
            // "00" rounds away from zero at .5, as the composite format does.
            out += ZeroPad(static_cast<long long>(std::round(v)), zeros);
        } else {
            out += (v == std::floor(v) && std::fabs(v) < 1e15) ? std::to_string(static_cast<long long>(v)) : ToString(static_cast<float>(v));
        }
        // Continues from the closing brace, which the loop's increment then steps over.
        i = close;
    }
    return out;
}

double RoundHalfEven(double v) { return std::nearbyint(v); }

double RoundHalfEven(double v, int decimals) {
    const double p = std::pow(10.0, decimals);
    // Ties are judged after scaling: 0.125 to 2 places becomes 12.5, then 12, then 0.12.
    return std::nearbyint(v * p) / p;
}

std::optional<int> ParseInt(const std::string& s) {
    size_t i = 0;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    bool neg = false;
    if (i < s.size() && (s[i] == '-' || s[i] == '+')) neg = s[i++] == '-';
    const size_t digitsStart = i;
    long long v = 0;
    while (i < s.size() && std::isdigit(static_cast<unsigned char>(s[i]))) {
        v = v * 10 + (s[i] - '0');
        // Stops before v can overflow. The extra 1 lets 2147483648 through for "-2147483648";
        // without a minus the range check below refuses it.
        if (v > static_cast<long long>(INT_MAX) + 1) return std::nullopt;
        ++i;
    }
    // Refuses empty text, a lone sign, and a space between sign and digits.
    if (i == digitsStart) return std::nullopt;
    while (i < s.size() && std::isspace(static_cast<unsigned char>(s[i]))) ++i;
    if (i != s.size()) return std::nullopt;
    if (neg) v = -v;
    if (v < INT_MIN || v > INT_MAX) return std::nullopt;
    return static_cast<int>(v);
}

std::string FloatText(float v) { return ToString(v); }

bool Contains(const std::string& haystack, const std::string& needle) { return haystack.find(needle) != std::string::npos; }

}  // namespace eng::text
