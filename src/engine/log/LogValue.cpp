/*
 * Turns a stored value into text by visiting its variant with one lambda per alternative. The
 * overload taking only a format adds the invariant culture and passes on to the culture overload,
 * which falls back to the plain form for null, booleans and specifiers the formatters reject.
 */
#include "engine/log/LogValue.hpp"

#include "engine/text/NetFormat.hpp"

namespace engine {

namespace {

template <class... F> struct Overloaded : F...
{
    using F::operator()...;
};
// Lets the struct be built straight from a list of lambdas, whose types cannot be written out.
template <class... F> Overloaded(F...) -> Overloaded<F...>;

} // namespace

std::string LogValue::ToString() const
{
    return std::visit(Overloaded{
                          [](std::monostate) { return std::string("null"); },
                          [](bool b) { return std::string(b ? "True" : "False"); },
                          [](int64_t v) { return FormatInteger(v); },
                          [](uint64_t v) { return FormatUnsigned(v); },
                          [](float v) { return FormatFloat(v); },
                          [](double v) { return FormatNumber(v); },
                          [](const std::string& s) { return s; },
                      },
                      value_);
}

std::string LogValue::ToString(std::string_view format) const
{
    return ToString(format, NumberCulture::Invariant());
}

std::string LogValue::ToString(std::string_view format, const NumberCulture& culture) const
{
    try {
        // Only the four numeric alternatives use the specifier and culture. A string comes back
        // unchanged under "F2", and null or a boolean prints as it would with no format at all, so
        // a template need not know its argument's type.
        return std::visit(Overloaded{
                              [this](std::monostate) { return ToString(); },
                              [this](bool) { return ToString(); },
                              [&](int64_t v) { return FormatInteger(v, format, culture); },
                              [&](uint64_t v) { return FormatUnsigned(v, format, culture); },
                              [&](float v) { return FormatFloat(v, format, culture); },
                              [&](double v) { return FormatNumber(v, format, culture); },
                              [](const std::string& s) { return s; },
                          },
                          value_);
    } catch (const FormatError&) {
        // A bad specifier in a template (which may come from data) must not lose the value.
        return ToString();
    }
}

} // namespace engine
