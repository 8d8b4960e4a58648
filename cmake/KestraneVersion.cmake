# The version record of a module: product and company, file and product versions, the interface
# version and class id that the host checks before it loads an extension, and the descriptive texts.
# It is compiled into the module as an ELF note (section ".note.kestrane.version", read by
# platform/VersionInfo.h), so the host reads it from a library's file without loading the library.
#
#   kestrane_version_block(target
#       PRODUCT_NAME text COMPANY_NAME text FILE_VERSION a.b.c.d
#       [PRODUCT_VERSION a.b.c.d]      (default: the file version)
#       [INTERNAL_VERSION major.minor] [EXTENSION_CLSID {GUID}]
#       [FILE_DESCRIPTION text] [LEGAL_COPYRIGHT text] [ORIGINAL_FILENAME text] (default: the target's file)
#       [SPECIAL_BUILD text]           (marks the record as a special build)
#       [FILE_FLAGS number])           (a Debug build adds the debug flag)

# Splits a.b.c.d into the two 32-bit halves of a version, as hexadecimal C++ literals.
function(_kestrane_version_halves text out_ms out_ls)
    if(NOT text MATCHES "^([0-9]+)\\.([0-9]+)\\.([0-9]+)\\.([0-9]+)$")
        message(FATAL_ERROR "kestrane_version_block: version '${text}' is not of the form a.b.c.d")
    endif()
    foreach(part ${CMAKE_MATCH_1} ${CMAKE_MATCH_2} ${CMAKE_MATCH_3} ${CMAKE_MATCH_4})
        if(part GREATER 65535)
            message(FATAL_ERROR "kestrane_version_block: version '${text}' has a part above 65535")
        endif()
    endforeach()
    math(EXPR ms "(${CMAKE_MATCH_1} << 16) | ${CMAKE_MATCH_2}" OUTPUT_FORMAT HEXADECIMAL)
    math(EXPR ls "(${CMAKE_MATCH_3} << 16) | ${CMAKE_MATCH_4}" OUTPUT_FORMAT HEXADECIMAL)
    set(${out_ms} "${ms}u" PARENT_SCOPE)
    set(${out_ls} "${ls}u" PARENT_SCOPE)
endfunction()

# Appends one key and its value, each ended by a NUL, to a C++ string literal sequence. Each piece is
# its own literal, so a digit after "\0" can never join the escape.
function(_kestrane_version_string literal key value)
    foreach(text key value)
        set(t "${${text}}")
        string(REPLACE "\\" "\\\\" t "${t}")
        string(REPLACE "\"" "\\\"" t "${t}")
        string(REPLACE "\n" "\\n" t "${t}")
        string(APPEND ${literal} " \\\n    \"${t}\" \"\\0\"")
    endforeach()
    set(${literal} "${${literal}}" PARENT_SCOPE)
endfunction()

function(kestrane_version_block target)
    set(texts PRODUCT_NAME COMPANY_NAME FILE_VERSION PRODUCT_VERSION INTERNAL_VERSION EXTENSION_CLSID
        FILE_DESCRIPTION LEGAL_COPYRIGHT ORIGINAL_FILENAME SPECIAL_BUILD FILE_FLAGS)
    cmake_parse_arguments(V "" "${texts}" "" ${ARGN})
    if(V_UNPARSED_ARGUMENTS)
        message(FATAL_ERROR "kestrane_version_block: unknown arguments ${V_UNPARSED_ARGUMENTS}")
    endif()
    foreach(required PRODUCT_NAME COMPANY_NAME FILE_VERSION)
        if(NOT DEFINED V_${required})
            message(FATAL_ERROR "kestrane_version_block: ${required} is required")
        endif()
    endforeach()
    if(NOT DEFINED V_PRODUCT_VERSION)
        set(V_PRODUCT_VERSION ${V_FILE_VERSION})
    endif()
    if(DEFINED V_INTERNAL_VERSION AND NOT V_INTERNAL_VERSION MATCHES "^[0-9]+\\.[0-9]+$")
        message(FATAL_ERROR "kestrane_version_block: INTERNAL_VERSION '${V_INTERNAL_VERSION}' is not major.minor")
    endif()
    if(DEFINED V_EXTENSION_CLSID)
        set(hex "[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]")
        if(NOT V_EXTENSION_CLSID MATCHES "^{${hex}${hex}-${hex}-${hex}-${hex}-${hex}${hex}${hex}}$")
            message(FATAL_ERROR "kestrane_version_block: EXTENSION_CLSID '${V_EXTENSION_CLSID}' is not a {GUID}")
        endif()
    endif()
    if(NOT DEFINED V_ORIGINAL_FILENAME)
        set(V_ORIGINAL_FILENAME "$<TARGET_FILE_NAME:${target}>")
    endif()
    if(NOT DEFINED V_FILE_FLAGS)
        set(V_FILE_FLAGS 0)
    endif()
    if(DEFINED V_SPECIAL_BUILD)
        math(EXPR V_FILE_FLAGS "${V_FILE_FLAGS} | 0x20")
    endif()
    _kestrane_version_halves(${V_FILE_VERSION} file_ms file_ls)
    _kestrane_version_halves(${V_PRODUCT_VERSION} product_ms product_ls)

    set(strings "")
    foreach(pair
            "ProductName;PRODUCT_NAME" "CompanyName;COMPANY_NAME" "FileVersion;FILE_VERSION"
            "ProductVersion;PRODUCT_VERSION" "InternalVersion;INTERNAL_VERSION"
            "ExtensionCLSID;EXTENSION_CLSID" "FileDescription;FILE_DESCRIPTION"
            "LegalCopyright;LEGAL_COPYRIGHT" "OriginalFilename;ORIGINAL_FILENAME" "SpecialBuild;SPECIAL_BUILD")
        list(GET pair 0 key)
        list(GET pair 1 argument)
        if(DEFINED V_${argument})
            _kestrane_version_string(strings ${key} "${V_${argument}}")
        endif()
    endforeach()

    set(source ${CMAKE_CURRENT_BINARY_DIR}/${target}_VersionRecord.cpp)
    file(GENERATE OUTPUT ${source} CONTENT "// The version record of ${target}, written by kestrane_version_block.
#define KESTRANE_VERSION_STRINGS ${strings}

namespace
{
// An ELF note: name size, descriptor size, type, the name padded to 4 bytes, then the descriptor.
struct VersionNote
{
    unsigned int nameSize;
    unsigned int descriptorSize;
    unsigned int type;
    char name[12];
    unsigned int fixed[5];
    char strings[sizeof(KESTRANE_VERSION_STRINGS)];
};

[[gnu::section(\".note.kestrane.version\"), gnu::used, gnu::aligned(4)]] const VersionNote kVersionNote = {
    sizeof(\"Kestrane\"), 5 * 4 + sizeof(KESTRANE_VERSION_STRINGS), 1, \"Kestrane\",
    {${file_ms}, ${file_ls}, ${product_ms}, ${product_ls}, ${V_FILE_FLAGS}u | $<IF:$<CONFIG:Debug>,0x1u,0x0u>},
    KESTRANE_VERSION_STRINGS};
} // namespace
")
    target_sources(${target} PRIVATE ${source})
endfunction()
