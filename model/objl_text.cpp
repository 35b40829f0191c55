// Vector geometry and the text routines the OBJ and MTL readers rest on.

#include "model/objl.h"

#include <cerrno>
#include <cfloat>
#include <climits>
#include <cmath>

#include "platform/c_numbers.h"

namespace objl {

Vector3 operator-(const Vector3& a, const Vector3& b)
{
    return Vector3(a.x - b.x, a.y - b.y, a.z - b.z);
}

bool operator==(const Vector3& a, const Vector3& b)
{
    return a.x == b.x && a.y == b.y && a.z == b.z;
}

bool operator!=(const Vector3& a, const Vector3& b)
{
    return !(a == b);
}

Vector3 crossProduct(const Vector3& a, const Vector3& b)
{
    return Vector3(a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x);
}

float dotProduct(const Vector3& a, const Vector3& b)
{
    return a.x * b.x + a.y * b.y + a.z * b.z;
}

float magnitude(const Vector3& a)
{
    return std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
}

float angleBetween(const Vector3& a, const Vector3& b)
{
    // Radians from 0 to pi; a zero-length vector makes the quotient not a number or infinite, so
    // acos yields not a number.
    return std::acos(dotProduct(a, b) / (magnitude(a) * magnitude(b)));
}

bool pointInTriangle(const Vector3& p, const Vector3& t1, const Vector3& t2, const Vector3& t3)
{
    const Vector3 u = t2 - t1;
    const Vector3 v = t3 - t1;
    const Vector3 w = p - t1;
    const Vector3 n = crossProduct(u, v);
    const float nn = dotProduct(n, n);
    // These are barycentric weights of p measured against the plane normal n: p at t1 makes w
    // zero, so gamma and beta are 0 and alpha is 1; collinear corners make nn zero and the weights
    // not a number.
    const float gamma = dotProduct(crossProduct(u, w), n) / nn;
    const float beta = dotProduct(crossProduct(w, v), n) / nn;
    const float alpha = 1.0f - gamma - beta;
    // Inclusive bounds count edges and corners as inside; a not-a-number weight fails every test
    // and gives false.
    return alpha >= 0.0f && alpha <= 1.0f && beta >= 0.0f && beta <= 1.0f && gamma >= 0.0f && gamma <= 1.0f;
}

namespace {

const char* const kBlanks = " \t";

}  // namespace

// Spaces and tabs are the only blanks: "  v 1 2" gives "v", and an all-blank line gives an empty
// string.
std::string lineKeyword(const std::string& line)
{
    const std::size_t s = line.find_first_not_of(kBlanks);
    if (s == std::string::npos)
        return std::string();
    const std::size_t e = line.find_first_of(kBlanks, s);
    return line.substr(s, e == std::string::npos ? std::string::npos : e - s);
}

// Returns the text after the keyword and its blanks, with trailing spaces and tabs cut: "v  1 2
// \t" gives "1 2"; a lone keyword gives an empty string.
std::string lineRest(const std::string& line)
{
    const std::size_t s = line.find_first_not_of(kBlanks);
    if (s == std::string::npos)
        return std::string();
    const std::size_t p = line.find_first_of(kBlanks, s);
    if (p == std::string::npos)
        return std::string();
    const std::size_t t = line.find_first_not_of(kBlanks, p);
    if (t == std::string::npos)
        return std::string();
    const std::size_t e = line.find_last_not_of(kBlanks);
    return line.substr(t, e - t + 1);
}

// With separator " ", "a  b" gives "a", "", "b": a separator met with nothing gathered adds an
// empty piece, one at the very end adds none, and empty text gives no pieces.
void splitOn(const std::string& text, std::vector<std::string>& pieces, const std::string& separator)
{
    pieces.clear();
    const std::size_t n = separator.size();
    std::string current;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (n != 0 && text.compare(i, n, separator) == 0) {
            if (current.empty()) {
                pieces.emplace_back();
            } else {
                pieces.push_back(current);
                current.clear();
                i += n - 1;
            }
        } else if (i + n >= text.size()) {
            current.append(text, i, n);
            pieces.push_back(current);
            return;
        } else {
            current.push_back(text[i]);
        }
    }
}

std::string& trimLineBreaks(std::string& text)
{
    // Only trailing carriage returns and line feeds go; text made of nothing else is left whole.
    const std::size_t p = text.find_last_not_of("\r\n");
    if (p != std::string::npos)
        text.erase(p + 1);
    return text;
}

bool parseFloat(const std::string& text, float& value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // Numbers are written with "." whatever locale the process runs in.
    const double d = platform::strtodC(start, &end);
    // Out of range means the float would be infinite: a value up to half a
    // step above FLT_MAX still rounds to FLT_MAX, and one too small for any
    // float rounds to zero. The narrowing is spelled out because a cast of a
    // double beyond FLT_MAX is undefined.
    constexpr double kRoundsToInfinity = 0x1.ffffffp+127;  // FLT_MAX + half its last step
    // A numeric prefix suffices ("1.5abc" gives 1.5); infinities fail the range test, and on false
    // the value is untouched.
    if (end == start || std::isnan(d) || std::fabs(d) >= kRoundsToInfinity)
        return false;
    if (std::fabs(d) > FLT_MAX)
        value = d > 0 ? FLT_MAX : -FLT_MAX;
    else
        value = static_cast<float>(d);
    return true;
}

bool parseInt(const std::string& text, std::int32_t& value)
{
    const char* start = text.c_str();
    char* end = nullptr;
    // strtol sets errno only on failure, so a stale ERANGE is cleared first.
    errno = 0;
    const long n = platform::strtolC(start, &end, 10);
    // long may be wider than 32 bits, so "3000000000" can read fine yet is refused here; trailing
    // text is ignored, so "7/2" gives 7.
    if (end == start || errno == ERANGE || n < INT32_MIN || n > INT32_MAX)
        return false;
    value = static_cast<std::int32_t>(n);
    return true;
}

}  // namespace objl
