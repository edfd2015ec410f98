# Usage: cmake -DDOWNLOADS=... -DCOMPONENTS=... -DLICENSE=... -DLICENSE_TEXTS=... -DNAME=... -DVERSION=...
#              -DHOLDER=... -DEPOCH=... -P WriteSpdx.cmake
# Writes, beside each program download in the list DOWNLOADS (an archive or a Debian package of
# the program NAME at VERSION), <download>.spdx.json, its bill of materials as an SPDX 2.3 document:
# the download with its SHA-256, which CONTAINS the program, which has each component linked into
# it (STATIC_LINK): the Debian package it came from, its version and its license, all from
# COMPONENTS, which the notices were made from (WriteNotices.cmake), with the program's license
# expression from the file LICENSE and the text of each license
# that SPDX has no identifier for from the folder LICENSE_TEXTS. HOLDER is the program's
# copyright holder; the document's time is EPOCH, so that a rebuild writes the same bytes.
cmake_minimum_required(VERSION 3.20)

set(name ${NAME})
set(version ${VERSION})
set(ENV{SOURCE_DATE_EPOCH} ${EPOCH})
string(TIMESTAMP created "%Y-%m-%dT%H:%M:%SZ" UTC)

# text as a JSON string. Semicolons and brackets are written as escapes too, so that the string
# passes whole as one element of a CMake list.
function(quoted text result)
    string(REPLACE "\\" "\\\\" text "${text}")
    string(REPLACE "\"" "\\\"" text "${text}")
    string(REPLACE "\n" "\\n" text "${text}")
    string(REPLACE "\t" "\\t" text "${text}")
    string(REPLACE ";" "\\u003b" text "${text}")
    string(REPLACE "[" "\\u005b" text "${text}")
    string(REPLACE "]" "\\u005d" text "${text}")
    set(${result} "\"${text}\"" PARENT_SCOPE)
endfunction()

# Appends to the JSON array at member of the document in the variable json the object made of the
# key and value pairs.
function(append json member)
    set(object "{}")
    while(ARGN)
        list(POP_FRONT ARGN key value)
        if(NOT value MATCHES "^([[{\"]|true$|false$)")
            quoted("${value}" value)
        endif()
        string(JSON object SET "${object}" "${key}" "${value}")
    endwhile()
    string(JSON length LENGTH "${${json}}" ${member})
    string(JSON updated SET "${${json}}" ${member} ${length} "${object}")
    set(${json} "${updated}" PARENT_SCOPE)
endfunction()

file(STRINGS ${COMPONENTS} components)
file(STRINGS ${LICENSE} programLicense LIMIT_COUNT 1)
file(GLOB licenseTexts RELATIVE ${LICENSE_TEXTS} ${LICENSE_TEXTS}/LicenseRef-*)
list(SORT licenseTexts)

function(writeBillOfMaterials path)
    get_filename_component(download ${path} NAME)
    file(SHA256 ${path} checksum)
    quoted("${download}" downloadName)
    quoted("https://spdx.accident-survey.invalid/${download}-${checksum}" namespace)
    quoted("${created}" createdValue)
    set(document "{\"spdxVersion\": \"SPDX-2.3\", \"dataLicense\": \"CC0-1.0\", \"SPDXID\": \"SPDXRef-DOCUMENT\",
        \"name\": ${downloadName}, \"documentNamespace\": ${namespace},
        \"creationInfo\": {\"created\": ${createdValue}, \"creators\": [\"Tool: ${name} scripts/release\"]},
        \"packages\": [], \"relationships\": [], \"hasExtractedLicensingInfos\": []}")
    append(document packages SPDXID SPDXRef-Download name "${download}" versionInfo "${version}"
        downloadLocation NOASSERTION filesAnalyzed false
        checksums "[{\"algorithm\": \"SHA256\", \"checksumValue\": \"${checksum}\"}]"
        licenseConcluded "${programLicense}" licenseDeclared "${programLicense}"
        copyrightText "Copyright (c) ${HOLDER}, and the holders that NOTICES names")
    append(document packages SPDXID SPDXRef-Program name "${name}" versionInfo "${version}"
        downloadLocation NOASSERTION filesAnalyzed false licenseConcluded MIT licenseDeclared MIT
        copyrightText "Copyright (c) ${HOLDER}")
    append(document relationships spdxElementId SPDXRef-DOCUMENT relationshipType DESCRIBES
        relatedSpdxElement SPDXRef-Download)
    append(document relationships spdxElementId SPDXRef-Download relationshipType CONTAINS
        relatedSpdxElement SPDXRef-Program)
    set(i 0)
    foreach(line IN LISTS components)
        math(EXPR i "${i} + 1")
        string(REPLACE "|" ";" fields "${line}")
        list(GET fields 0 component)
        list(GET fields 1 package)
        list(GET fields 2 packageVersion)
        list(GET fields 3 license)
        append(document packages SPDXID SPDXRef-Component-${i} name "${package}" versionInfo "${packageVersion}"
            supplier "Organization: Debian" downloadLocation NOASSERTION filesAnalyzed false
            licenseConcluded "${license}" licenseDeclared "${license}" copyrightText NOASSERTION
            comment "${component}, as the Debian package ${package} ${packageVersion} holds it")
        append(document relationships spdxElementId SPDXRef-Program relationshipType STATIC_LINK
            relatedSpdxElement SPDXRef-Component-${i})
    endforeach()
    foreach(id IN LISTS licenseTexts)
        file(READ ${LICENSE_TEXTS}/${id} text)
        string(REGEX REPLACE "\n$" "" text "${text}")
        quoted("${text}" text)
        string(REGEX REPLACE "LicenseRef-" "" licenseName "${id}")
        append(document hasExtractedLicensingInfos licenseId "${id}" name "${licenseName}" extractedText "${text}"
            comment "As the copyright file of the Debian package that holds the component gives it")
    endforeach()
    file(WRITE ${path}.spdx.json "${document}\n")
endfunction()

foreach(path IN LISTS DOWNLOADS)
    writeBillOfMaterials(${path})
endforeach()
