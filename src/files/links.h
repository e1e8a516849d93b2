// Symbolic links followed the way the system follows them: link by link, each
// text taken relative to the real folder that holds the link. A text such as
// "../shared/plan.dxf" means something else once the folders on the way are
// links themselves, so a path is never resolved by editing its text.
#pragma once

#include <string>

namespace arkivo {

struct ResolvedPath {
    std::string path;  // absolute, free of links; the last name may be missing
    int error = 0;     // an errno value when the path leads nowhere
};

// Where `path` leads once every link on the way is followed. A name that is
// missing may stand last only (a write would create it). Fails with ELOOP
// past 40 links, as the system does, and with EACCES on a link the system
// protects sticky folders from: one in a sticky folder that anyone may write
// to (as /tmp), owned neither by the caller nor by the folder's owner, is
// never followed, whether or not the system itself is set to refuse it.
ResolvedPath resolveLinks(const std::string& path);

// Why a write to `path` is refused before it is tried (why it leads nowhere,
// or EACCES for a file nobody may write to); 0 when it may be tried.
int writeRefusal(const std::string& path);

}  // namespace arkivo
