#include "engine/log/LogValue.hpp"

#include "engine/text/NetFormat.hpp"

namespace engine {

namespace {

template <class... F> struct Overloaded : F...
{
    using F::operator()...;
};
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
    if (format.empty()) return ToString();
    try {
        return std::visit(Overloaded{
                              [this](std::monostate) { return ToString(); },
                              [this](bool) { return ToString(); },
                              [format](int64_t v) { return FormatInteger(v, format); },
                              [format](uint64_t v) { return FormatUnsigned(v, format); },
                              [format](float v) { return FormatFloat(v, format); },
                              [format](double v) { return FormatNumber(v, format); },
                              [](const std::string& s) { return s; },
                          },
                          value_);
    } catch (const FormatError&) {
        // A bad specifier in a template (which may come from data) must not lose the value.
        return ToString();
    }
}

} // namespace engine
