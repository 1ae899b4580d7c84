#include "persistence/records/RewardRecords.hpp"

#include <random>

namespace QMX::Persistence {

std::string GenerateNewUniqueId()
{
    static constexpr char Alphabet[] = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789";
    thread_local std::mt19937_64 random{std::random_device{}()};
    std::uniform_int_distribution<int> pick(0, static_cast<int>(sizeof Alphabet) - 2);
    std::string id(16, ' ');
    for (char& c : id)
        c = Alphabet[pick(random)];
    return id;
}

void RewardSaveBase::OnAfterDeserialize()
{
    if (SchemaVersion != 0) return;
    // Older rewards could share ids; every one read from that layout gets a fresh id.
    Id = GenerateNewUniqueId();
    if (static_cast<std::int32_t>(Rarity) == 0) Rarity = Persistence::Rarity::Common;
}

} // namespace QMX::Persistence
