// What the viewer's routines have to tell the user, in the order they met
// it. The viewer window shows each as a message box.
#pragma once

#include <string>
#include <vector>

namespace arkivo {

struct Notice {
    std::string text;
    std::string title;
    // A beep follows the box once it is closed.
    bool beepAfter = false;
};

using Notices = std::vector<Notice>;

}  // namespace arkivo
