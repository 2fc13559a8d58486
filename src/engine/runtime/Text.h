#pragma once
// Number and text helpers the game's displays need.
#include <optional>
#include <string>

namespace eng::text {

/// A whole number padded with zeros to at least `digits` digits ("{0:00}" with 2), sign first.
std::string ZeroPad(long long value, int digits);
/// Composite-format texts with "{N}" and "{N:00}" items, e.g. Format("{0:00}:{1:00}", {1, 5}).
std::string Format(const std::string& pattern, std::initializer_list<double> args);
/// Rounds to the nearest whole number, ties to the even one (2.5 -> 2, 3.5 -> 4).
double RoundHalfEven(double v);
/// Rounds to `decimals` places with ties to even.
double RoundHalfEven(double v, int decimals);
/// A whole decimal number with an optional sign and surrounding spaces; nothing else accepted.
std::optional<int> ParseInt(const std::string& s);
/// The default text form of a float: shortest round-trip text ("0.5", "3", "1.25").
std::string FloatText(float v);
bool Contains(const std::string& haystack, const std::string& needle);

}  // namespace eng::text
