/*
 * Parses clips from JSON text and grows small object hierarchies from slash-separated paths for
 * the animation tests.
 */
#include "AnimTestSupport.h"

namespace anim_test {

ENG_REGISTER(AnimEventProbe);

std::shared_ptr<eng::AnimationClip> Clip(const std::string& json, eng::LoadReport* report) {
    eng::LoadReport local;
    // With a caller's report the check below is skipped, so a test can provoke problems and
    // inspect them itself.
    eng::LoadReport& r = report ? *report : local;
    auto clip = eng::AnimationClip::FromJson(eng::Json::parse(json), "test clip", r);
    if (!report) {
        EXPECT_TRUE(r.problems.empty()) << r.Summary();
    }
    return clip;
}

eng::GameObject* AnimFixture::Make(const std::string& name, const std::vector<std::string>& childPaths) {
    eng::GameObject* root = engine.CreateObject(name);
    for (const std::string& path : childPaths) {
        eng::GameObject* cur = root;
        size_t start = 0;
        while (start <= path.size()) {
            const size_t slash = path.find('/', start);
            const std::string part = path.substr(start, slash == std::string::npos ? std::string::npos : slash - start);
            eng::GameObject* next = cur->FindChild(part);
            // An existing child is reused, so "A/B" followed by "A/C" yields one A with two
            // children. "A/B" takes two passes: start 0 gives "A", start 2 gives "B" and leaves
            // the loop.
            cur = next ? next : engine.CreateObject(part, cur);
            if (slash == std::string::npos) break;
            start = slash + 1;
        }
    }
    return root;
}

}  // namespace anim_test
