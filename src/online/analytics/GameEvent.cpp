/*
 * Builds analytics events and renders them as text. The GameEvent constructor cleans the name, and
 * the other events pass through it with a fixed level and privacy: conversions add a value that
 * drops to 0 when a check fails, and log records are turned into a property list first. The
 * currency table serves the checks of the second conversion constructor. An event's text joins its
 * time, its name and the text of each property.
 */
#include "online/analytics/GameEvent.hpp"

#include <algorithm>
#include <ctime>

#include "core/geometry/extensions/Extensions.hpp"
#include "core/util/Ensure.hpp"

namespace QMX::Online {

// Must stay in ascending order, because IsRecognizedCurrency uses a binary search. Codes are upper
// case and matched exactly, so "usd" is not recognised.
const std::array<std::string_view, 159> AdjustRecognizedCurrencies = {
    "AFN", "ALL", "AMD", "ANG", "AOA", "ARS", "AUD", "AWG", "AZN", "BAM", "BBD", "BDT", "BGN", "BHD", "BIF", "BMD",
    "BND", "BOB", "BRL", "BSD", "BTN", "BWP", "BYN", "BZD", "CAD", "CDF", "CHF", "CLP", "CNY", "COP", "CRC", "CUC",
    "CUP", "CVE", "CZK", "DJF", "DKK", "DOP", "DZD", "EGP", "ERN", "ETB", "EUR", "FJD", "FKP", "GBP", "GEL", "GGP",
    "GHS", "GIP", "GMD", "GNF", "GTQ", "GYD", "HKD", "HNL", "HRK", "HTG", "HUF", "IDR", "ILS", "IMP", "INR", "IQD",
    "IRR", "ISK", "JEP", "JMD", "JOD", "JPY", "KES", "KGS", "KHR", "KMF", "KPW", "KRW", "KWD", "KYD", "KZT", "LAK",
    "LBP", "LKR", "LRD", "LSL", "LTL", "LYD", "MAD", "MDL", "MGA", "MKD", "MMK", "MNT", "MOP", "MRO", "MUR", "MVR",
    "MWK", "MXN", "MYR", "MZN", "NAD", "NGN", "NIO", "NOK", "NPR", "NZD", "OMR", "PAB", "PEN", "PGK", "PHP", "PKR",
    "PLN", "PYG", "QAR", "RON", "RSD", "RUB", "RWF", "SAR", "SBD", "SCR", "SDG", "SEK", "SGD", "SHP", "SLL", "SOS",
    "SRD", "STD", "SVC", "SYP", "SZL", "THB", "TJS", "TMT", "TND", "TOP", "TRY", "TTD", "TWD", "TZS", "UAH", "UGX",
    "USD", "UYU", "UZS", "VEF", "VND", "VUV", "WST", "XAF", "XCD", "XDR", "XOF", "XPF", "YER", "ZAR", "ZMW",
};

bool IsRecognizedCurrency(std::string_view code)
{
    return std::binary_search(AdjustRecognizedCurrencies.begin(), AdjustRecognizedCurrencies.end(), code);
}

std::string GameEventProperty::ToString() const
{
    if (Value.is_null()) return Key + "=";
    if (Value.is_string()) return Key + "=" + Value.get<std::string>();
    // The replace handler substitutes invalid UTF-8 inside the value; with the default handler
    // dump would throw.
    return Key + "=" + Value.dump(-1, ' ', false, nlohmann::json::error_handler_t::replace);
}

std::string SanitizeName(const std::string& name)
{
    std::string result;
    result.reserve(name.size());
    // Works on single bytes: "Store Purchase-RM" becomes "store_purchaserm", and a non-ASCII
    // letter disappears with all its bytes. Different names can therefore end up equal, and a name
    // with no usable character ends up empty.
    for (char c : name) {
        char lower = c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
        if (lower == ' ') lower = '_';
        if ((lower >= 'a' && lower <= 'z') || (lower >= '0' && lower <= '9') || lower == '_') result += lower;
    }
    // A plain joined text: the name is not a template.
    if (result != name)
        engine::Log::Warning("{Text}", "Event name '" + name + "' is not valid. Replacing with '" + result + "'.");
    return result;
}

GameEvent::GameEvent(const std::string& name, EventLevel level, AnalyticalPrivacy privacy,
                     GameEventProperties properties, std::chrono::system_clock::time_point timestampUtc)
    : TimestampUTC(timestampUtc), Name(SanitizeName(name)), Level(level), EventPrivacy(privacy),
      ExtraProperties(std::move(properties))
{}

std::string GameEvent::ToString() const
{
    // Gives, for example, "[13:05:09] unlock - scope=map,id=7"; the time is UTC and carries no
    // date.
    std::time_t seconds = std::chrono::system_clock::to_time_t(TimestampUTC);
    std::tm tm{};
    gmtime_r(&seconds, &tm);
    char time[16];
    std::strftime(time, sizeof time, "%H:%M:%S", &tm);
    std::string text = "[" + std::string(time) + "] " + Name;
    if (ExtraProperties.empty()) return text;
    text += " - ";
    for (std::size_t i = 0; i < ExtraProperties.size(); ++i)
        text += (i ? "," : "") + ExtraProperties[i].ToString();
    return text;
}

// A negative value or NaN becomes 0 without a report, unlike in the constructor that takes a
// currency.
ConversionEvent::ConversionEvent(const std::string& name, double value, GameEventProperties properties,
                                 std::chrono::system_clock::time_point timestampUtc)
    : GameEvent(name, EventLevel::Actionable, AnalyticalPrivacy::Marketing, std::move(properties), timestampUtc),
      ConversionValue(value >= 0 ? value : 0)
{}

ConversionEvent::ConversionEvent(const std::string& name, double value, std::optional<std::string> currency,
                                 GameEventProperties properties, std::chrono::system_clock::time_point timestampUtc)
    : GameEvent(name, EventLevel::Actionable, AnalyticalPrivacy::Marketing, std::move(properties), timestampUtc),
      ConversionCurrency(currency.value_or(""))
{
    // Each check reports on its own, in this order, and any failure sends the conversion with value 0.
    bool ok = Core::Ensure::Should(currency.has_value(), "Conversion currency is set");
    // Should stands to the left of && so that it runs even when ok is already false. A missing
    // currency passes here, as the check above has covered it; "usd" with 4.99 fails, so the value
    // becomes 0 while ConversionCurrency keeps "usd".
    ok = Core::Ensure::Should(!currency || IsRecognizedCurrency(*currency),
                              "Conversion currency is a recognised currency code") &&
         ok;
    ok = Core::Ensure::Should(value >= 0, "Conversion value is not negative") && ok;
    ConversionValue = ok ? value : 0;
}

namespace {

GameEventProperties LogProperties(const engine::LogEvent& record)
{
    GameEventProperties properties;
    properties.emplace_back("log_msg", record.Message);
    properties.emplace_back("log_template", record.Template);
    properties.emplace_back("log_level", std::string(engine::LogLevelName(record.Level)));
    if (!record.Exception.empty()) properties.emplace_back("log_exception", record.Exception);
    // Values become text whatever their type. Entries are appended without looking for duplicates,
    // so a name that converts to "log_level" would stand beside the one above.
    for (auto const& [name, value] : record.Properties)
        properties.emplace_back(Core::Extensions::ToLowerSnakeCase(name), value.ToString());
    return properties;
}

} // namespace

// Takes the record's own timestamp, so the event keeps the time of the log record rather than the
// time it was built.
LogGameEvent::LogGameEvent(const engine::LogEvent& record)
    : GameEvent(EventName, EventLevel::Log, AnalyticalPrivacy::Internal, LogProperties(record), record.Timestamp)
{}

} // namespace QMX::Online
