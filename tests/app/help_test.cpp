/*
 * Checks where openHelp sends the user, using a fake toolkit. Each case builds a fresh temporary
 * folder holding the compiled help file, the manual, both or neither. The fake says whether the
 * desktop can show help. The test checks which file was opened first, always with
 * kHelpDisplayTopic. It also checks that at most one message appears, with the help title and the
 * case's text after the real paths replace the placeholders.
 */
#include <gtest/gtest.h>

#include "app/help.h"
#include "fake_toolkit.h"
#include "temp_dir.h"

namespace arkivo {
namespace {

TEST(help, the_compiled_help_comes_first_then_the_manual_then_a_message) {
    const struct {
        const char* name;
        bool chm, manual, opens;
        const char* opened;   // the file the desktop was asked to show first
        const char* message;  // "" when none; "{chm}" and "{manual}" stand for the paths
    } cases[] = {
        {"both there", true, true, true, "help_d.chm", ""},
        {"only the manual", false, true, true, "index.html", ""},
        {"neither", false, false, true, "", "ヘルプファイルが見つかりません。\n{chm}\n{manual}"},
        {"the desktop shows neither", true, true, false, "help_d.chm",
         "ヘルプを表示できるプログラムがありません。\n{manual}"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        test::TempDir dir;
        const std::string chm = dir.file("help_d.chm");
        const std::string manual = dir.file("index.html");
        if (c.chm) dir.write("help_d.chm", "compiled");
        if (c.manual) dir.write("index.html", "<html></html>");
        test::FakeToolkit tk;
        // With helpOpens false the fake refuses every file, so the last case still expects a try
        // at the compiled help, and its message carries only the manual path.
        tk.helpOpens = c.opens;

        openHelp(tk, chm, manual);

        // An empty opened text means no help call may be made at all.
        if (*c.opened) {
            ASSERT_FALSE(tk.helpCalls.empty());
            EXPECT_EQ(tk.helpCalls[0], std::make_pair(dir.file(c.opened), kHelpDisplayTopic));
        } else {
            EXPECT_TRUE(tk.helpCalls.empty());
        }
        std::string message = c.message;
        // Each placeholder is replaced at its first place only, and a message without it is left
        // unchanged.
        for (const auto& [key, path] : {std::pair{"{chm}", chm}, std::pair{"{manual}", manual}})
            if (const auto at = message.find(key); at != std::string::npos)
                message.replace(at, std::string(key).size(), path);
        if (message.empty()) {
            EXPECT_TRUE(tk.messages.empty());
        } else {
            ASSERT_EQ(tk.messages.size(), 1u);
            EXPECT_EQ(tk.messages[0].text, message);
            EXPECT_EQ(tk.messages[0].title, "ヘルプ");
        }
    }
}

}  // namespace
}  // namespace arkivo
