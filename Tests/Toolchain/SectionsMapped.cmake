# Fails when a program or library has a section that Wine's loader must read
# into private memory instead of mapping it from the file.
#
# Wine maps each section of an image with mmap at the section's file offset
# (PointerToRawData, rounded down to 512 bytes); mmap takes only offsets on a
# page boundary (4096 bytes here), and for any other offset Wine falls back to
# reading the whole section at every start. The programs carry their debug
# information in sections of the image (tens of megabytes for the updater),
# so one such section on an odd offset costs the program's start a copy of
# all of it and as much resident memory (docs/platform.md, "Toolchain").
# Sections without file data (.bss) are not loaded from the file and are
# left out.
#
# Run as: cmake -DOBJDUMP=... "-DFILES=a.exe;b.dll" -P SectionsMapped.cmake
set(page_size 4096)

# kx_unmapped_sections(OUT FILE): the sections of FILE whose file data does
# not start on a page, each as "name 0x<offset> (+<offset mod 4096>)"; fails
# when objdump cannot read FILE or finds no section with file data.
function(kx_unmapped_sections out file)
    execute_process(COMMAND "${OBJDUMP}" -h "${file}" OUTPUT_VARIABLE table RESULT_VARIABLE status
                    ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "objdump -h ${file} failed (${status}): ${errors}")
    endif()
    # A section is two lines: "Idx Name Size VMA LMA File-off Algn", then its flags.
    string(REGEX MATCHALL
        " *[0-9]+ +[^ \n]+ +[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ +2\\*\\*[0-9]+\n[^\n]*"
        sections "${table}")
    set(unmapped "")
    set(loaded 0)
    foreach(section IN LISTS sections)
        string(REGEX MATCH " *[0-9]+ +([^ \n]+) +[0-9a-f]+ +[0-9a-f]+ +[0-9a-f]+ +([0-9a-f]+)" _ "${section}")
        set(name "${CMAKE_MATCH_1}")
        set(hex "${CMAKE_MATCH_2}")
        math(EXPR offset "0x${hex}")
        if(NOT section MATCHES "CONTENTS" OR offset EQUAL 0)
            continue()
        endif()
        math(EXPR loaded "${loaded} + 1")
        math(EXPR remainder "${offset} % ${page_size}")
        if(NOT remainder EQUAL 0)
            list(APPEND unmapped "${name} 0x${hex} (+${remainder})")
        endif()
    endforeach()
    if(loaded EQUAL 0)
        message(FATAL_ERROR "objdump -h found no section with file data in ${file}: the check would prove nothing")
    endif()
    set(${out} "${unmapped}" PARENT_SCOPE)
endfunction()

set(failures "")
foreach(file IN LISTS FILES)
    kx_unmapped_sections(unmapped "${file}")
    if(unmapped)
        list(JOIN unmapped ", " sections)
        string(APPEND failures "\n  ${file}: ${sections}")
    endif()
endforeach()
list(LENGTH FILES count)
if(failures)
    message(FATAL_ERROR "sections that Wine must read instead of map, at a file offset off a "
                        "${page_size}-byte page (link with --file-alignment,${page_size}):${failures}")
endif()
message(STATUS "every section with file data on a page boundary in ${count} programs and libraries: ${FILES}")
