// Opening links: which links a device opener accepts, the desktop opener's argument vector (never a
// shell), and eng::Application::OpenURL reaching whatever opener is installed.
#include <gtest/gtest.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/runtime/Application.h"
#include "platform/Platform.h"
#include "platform/desktop/DesktopLinks.h"
#include "tests/support/SceneFixture.h"

namespace {

using namespace platform;

// A link needs one of the two schemes, in either letter case, then two slashes and a host that is
// not empty. Blanks and line breaks are refused, and so is "--help", which the started program
// could read as an option.
TEST(WebLinks, OnlyHttpAndHttpsLinksWithAHostAreOpened) {
    struct Case {
        const char* url;
        bool open;
    };
    const Case cases[] = {
        {"https://example.com/store?id=com.longshot.sniper", true},
        {"http://example.com", true},
        {"HTTPS://Example.com/A", true},
        {"https://example.com/?q=a;b&c=$(id)", true},  // shell characters are just characters
        {"file:///etc/passwd", false},
        {"javascript:alert(1)", false},
        {"mailto:someone@example.com", false},
        {"ftp://example.com", false},
        {"--help", false},
        {"https:", false},
        {"https:example.com", false},
        {"https:///path", false},
        {"https://exa mple.com", false},
        {"https://example.com/\nsecond", false},
        {"", false},
        {"example.com", false},
    };
    for (const Case& c : cases) EXPECT_EQ(IsWebLink(c.url), c.open) << c.url;
}

// Records each argument vector and reports success, so the opener can be tested without starting a
// process.
class RecordingLauncher final : public IProcessLauncher {
public:
    std::vector<std::vector<std::string>> launched;
    bool Launch(const std::vector<std::string>& argv) override {
        launched.push_back(argv);
        return true;
    }
};

TEST(DesktopLinkOpener, StartsTheOpenerWithTheLinkAsOneArgumentAndRefusesTheRest) {
    eng::LogCapture log;
    RecordingLauncher launcher;
    DesktopLinkOpener opener(launcher);
    EXPECT_TRUE(opener.Open("https://example.com/?q=1;2"));
    EXPECT_FALSE(opener.Open("file:///home/player/.bashrc"));
    // A valid link later in the text does not help; the text has to begin with the scheme.
    EXPECT_FALSE(opener.Open("-x https://example.com"));
    // Exactly one launch shows that the refused links never got as far as the launcher; the next
    // line also needs that entry to exist.
    ASSERT_EQ(launcher.launched.size(), 1u);
    EXPECT_EQ(launcher.launched[0], (std::vector<std::string>{"xdg-open", "https://example.com/?q=1;2"}));
    EXPECT_TRUE(log.Contains("open url: refused \"file:///home/player/.bashrc\""));
    EXPECT_TRUE(log.Contains("open url: refused \"-x https://example.com\""));
}

// The real launcher with a stand-in opener that writes each argument it gets on a line of its own:
// a link full of shell characters arrives as exactly one argument, and nothing of it runs.
TEST(DesktopLinkOpener, TheSpawnedOpenerGetsTheLinkVerbatim) {
    const auto dir = std::filesystem::path(::testing::TempDir()) / ("links-" + std::to_string(getpid()));
    std::filesystem::create_directories(dir);
    // The marker file would appear only if a shell ran one of the touch commands hidden in the
    // link.
    const auto out = dir / "args.txt", marker = dir / "ran";
    const auto script = dir / "fake-opener";
    // The quoted "$@" keeps each argument whole, so the number of lines written equals the number
    // of arguments received.
    std::ofstream(script) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '" << out.string() << "'\n";
    // The script is started as a program of its own, so it needs its execute bit.
    chmod(script.c_str(), 0755);

    SpawnLauncher launcher;
    DesktopLinkOpener opener(launcher, script.string());
    // A shell would expand ${IFS} to blanks, while a literal blank would make the link
    // unacceptable to the opener. The semicolon, $( ) and backquote forms each try to create the
    // marker.
    const std::string url = "https://example.com/?a=1;touch${IFS}" + marker.string() + "&b=$(touch${IFS}" +
                            marker.string() + ")|`touch${IFS}" + marker.string() + "`";
    ASSERT_TRUE(opener.Open(url));
    int status = 0;
    // Open returns without waiting for the child, so the test waits for it here; otherwise the
    // output could be read before it is written.
    ASSERT_EQ(waitpid(launcher.lastPid(), &status, 0), launcher.lastPid());
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 0);
    std::ifstream in(out);
    std::stringstream got;
    got << in.rdbuf();
    // A link split into several arguments would give several lines, and an expanded one would
    // differ from the original text.
    EXPECT_EQ(got.str(), url + "\n");
    EXPECT_FALSE(std::filesystem::exists(marker));

    eng::LogCapture log;
    SpawnLauncher missing;
    // A program that does not exist is reported to the caller as false, besides the line in the
    // log.
    EXPECT_FALSE(missing.Launch({(dir / "no-such-opener").string(), "https://example.com"}));
    EXPECT_TRUE(log.Contains("cannot start"));
    std::filesystem::remove_all(dir);
}

class OpenUrlTest : public longshot::test::SceneFixture {};

// The first link goes to the default recorder; once another opener is installed, the default one
// must receive nothing more, so its count stays at 1.
TEST_F(OpenUrlTest, ApplicationOpenUrlReachesTheInstalledOpener) {
    eng::Application::OpenURL("https://example.com/default");
    EXPECT_EQ(Defaults().links.opened, (std::vector<std::string>{"https://example.com/default"}));

    RecordingLinkOpener installed;
    Services s;
    s.links = &installed;
    Install(s);
    eng::Application::OpenURL("https://example.com/installed");
    EXPECT_EQ(installed.opened, (std::vector<std::string>{"https://example.com/installed"}));
    EXPECT_EQ(Defaults().links.opened.size(), 1u);
    EXPECT_TRUE(log().Contains("open url: https://example.com/installed"));
    // Puts the defaults back while the local opener still exists, so no pointer to it stays
    // behind.
    Install({});

    // A fresh run starts with fresh default forms.
    Restart();
    EXPECT_TRUE(Defaults().links.opened.empty());
}

}  // namespace
