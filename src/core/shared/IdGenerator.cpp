/*
 * Makes random ids and zero-padded region ids; the random ones draw on one process-wide generator,
 * so seeding it makes later ids repeatable.
 */
#include "core/shared/IdGenerator.hpp"

#include <random>

#include "core/shared/Errors.hpp"

namespace QMX::Core {

namespace {

std::mt19937_64& Generator()
{
    static std::mt19937_64 generator{std::random_device{}()};
    return generator;
}

} // namespace

std::string IdGenerator::GenerateNewUniqueId(int length)
{
    if (length < 4) throw ArgumentError("Length must be at least 4 characters long.", "length");
    std::uniform_int_distribution<size_t> pick(0, Alphabet.size() - 1);
    std::string id(static_cast<size_t>(length), ' ');
    for (char& c : id)
        c = Alphabet[pick(Generator())];
    return id;
}

std::string IdGenerator::GenerateRegionId(int regionId)
{
    // Widened before negating, since the lowest int has no positive counterpart.
    std::string digits = std::to_string(regionId < 0 ? -static_cast<int64_t>(regionId) : regionId);
    // Padding ignores the sign: 7 gives "0007", -7 gives "-0007", and 12345 stays whole.
    if (digits.size() < 4) digits.insert(0, 4 - digits.size(), '0');
    return regionId < 0 ? "-" + digits : digits;
}

void IdGenerator::Seed(uint64_t seed)
{
    Generator().seed(seed);
}

} // namespace QMX::Core
