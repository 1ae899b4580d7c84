#pragma once

/// Makes the text ids that objects are known by: random ids and the zero-padded strategic-region ids.

#include <cstdint>
#include <string>
#include <string_view>

namespace QMX::Core {

class IdGenerator
{
public:
    static constexpr std::string_view Alphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";

    /// `length` random characters of the alphabet; below 4 throws ArgumentError. Main thread only.
    static std::string GenerateNewUniqueId(int length);
    /// The region number in decimal, left-padded with '0' to 4 characters (longer numbers are not cut).
    static std::string GenerateRegionId(int regionId);
    /// Reseeds the shared generator, so a test or a replay gets the same ids again.
    static void Seed(uint64_t seed);
};

} // namespace QMX::Core
