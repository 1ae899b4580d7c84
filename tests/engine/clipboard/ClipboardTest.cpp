/*
 * Checks that the file clipboard reads as empty before the first copy, works in a subfolder not
 * made beforehand, and keeps only the latest text.
 */
#include "engine/clipboard/Clipboard.hpp"

#include <gtest/gtest.h>

#include "support/TestFolder.hpp"

namespace engine {

TEST(FileClipboard, EachCopyRewritesTheFile)
{
    qmxtest::TestFolder folder;
    FileClipboard clipboard(folder.Path() / "data");
    EXPECT_EQ(clipboard.GetText(), "");
    clipboard.SetText("MULTILINESTRING ((0 0, 1 1))");
    clipboard.SetText("second");
    EXPECT_EQ(clipboard.GetText(), "second");
    EXPECT_EQ(clipboard.Path(), folder.Path() / "data" / "clipboard.txt");
}

} // namespace engine
