# Writes the key table (Translations.hpp and Translations.cpp) from the shared key lists.
# cmake -DKEYS_DIR=<assets/Localization/SharedKeys> -DOUT_DIR=<folder> -P GenerateTranslations.cmake
# Tables come in file-name order, keys in file order. A key that is not an identifier, a duplicate name, or an id
# that is not a positive whole number or is used twice stops the build, naming the file and the key.

file(GLOB tables "${KEYS_DIR}/*.json")
list(SORT tables)
if(NOT tables)
    message(FATAL_ERROR "No shared key lists under ${KEYS_DIR}")
endif()

set(members "")
set(pointers "")
set(seen_names ";")
set(seen_ids ";")
set(count 0)
foreach(path IN LISTS tables)
    get_filename_component(table "${path}" NAME_WE)
    file(READ "${path}" json)
    string(JSON n ERROR_VARIABLE err LENGTH "${json}")
    if(err)
        message(FATAL_ERROR "${path}: ${err}")
    endif()
    string(APPEND members "\n    // ${table}\n")
    math(EXPR last "${n} - 1")
    foreach(i RANGE ${last})
        string(JSON key MEMBER "${json}" ${i})
        string(JSON id GET "${json}" "${key}")
        if(NOT key MATCHES "^[A-Za-z_][A-Za-z0-9_]*$")
            message(FATAL_ERROR "${path}: key \"${key}\" is not a name code can use")
        endif()
        if(NOT id MATCHES "^[1-9][0-9]*$")
            message(FATAL_ERROR "${path}: key ${key} needs a positive whole-number id, not \"${id}\"")
        endif()
        if(seen_names MATCHES ";${key};")
            message(FATAL_ERROR "${path}: key ${key} is in another table too")
        endif()
        if(seen_ids MATCHES ";${id};")
            message(FATAL_ERROR "${path}: id ${id} of key ${key} is used by another key")
        endif()
        string(APPEND seen_names "${key};")
        string(APPEND seen_ids "${id};")
        string(APPEND members "    static constexpr TranslationEntry ${key}{${id}, \"${key}\", \"${table}\"};\n")
        string(APPEND pointers "    &Translations::${key},\n")
        math(EXPR count "${count} + 1")
    endforeach()
endforeach()

set(header "#pragma once
// Generated from assets/Localization/SharedKeys by GenerateTranslations.cmake; do not edit.

#include <cstddef>
#include <span>

#include \"ui/localisation/TranslationEntry.hpp\"

namespace QMX::UI {

/// Every text key of the game, one member per key.
struct Translations
{
    static constexpr std::size_t Count = ${count};
${members}
    /// Every member, tables in order and keys in table order.
    static std::span<const TranslationEntry* const> All();
};

} // namespace QMX::UI
")
set(source "// Generated from assets/Localization/SharedKeys by GenerateTranslations.cmake; do not edit.
#include \"ui/localisation/Translations.hpp\"

#include <array>

namespace QMX::UI {

namespace {
constexpr std::array<const TranslationEntry*, Translations::Count> Entries{
${pointers}};
} // namespace

std::span<const TranslationEntry* const> Translations::All() { return Entries; }

} // namespace QMX::UI
")

# Rewritten only when changed, so an unchanged key list rebuilds nothing.
foreach(pair "Translations.hpp;header" "Translations.cpp;source")
    list(GET pair 0 name)
    list(GET pair 1 var)
    set(target "${OUT_DIR}/ui/localisation/${name}")
    set(old "")
    if(EXISTS "${target}")
        file(READ "${target}" old)
    endif()
    if(NOT old STREQUAL "${${var}}")
        file(WRITE "${target}" "${${var}}")
    endif()
endforeach()
