# Writes the page's service worker: the list of the page's files, and a
# version made from their contents, so that a new build replaces the copy a
# browser keeps. Run with -DPAGE_DIR=... -DTEMPLATE=... -DOUTPUT=... once
# every other file of the page is in place.

file(GLOB_RECURSE page_files RELATIVE ${PAGE_DIR} ${PAGE_DIR}/*)
list(REMOVE_ITEM page_files service-worker.js)
list(FILTER page_files EXCLUDE REGEX "^game\\.dat$")
list(SORT page_files)
set(hashes "")
set(WUBRIK_PAGE_FILES "\"./\"")
foreach(page_file IN LISTS page_files)
    file(SHA256 ${PAGE_DIR}/${page_file} hash)
    string(APPEND hashes "${page_file} ${hash}\n")
    string(APPEND WUBRIK_PAGE_FILES ", \"${page_file}\"")
endforeach()
string(SHA256 all "${hashes}")
string(SUBSTRING ${all} 0 16 WUBRIK_PAGE_VERSION)
configure_file(${TEMPLATE} ${OUTPUT} @ONLY)
