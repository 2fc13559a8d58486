// Checks the committed picture assets under assets/textures (written by tools/gen_textures):
// every file the game loads is present, decodes as RGBA with the size the UI and renderer lay
// out against, and carries the properties the code relies on (scope mask, crosshair alpha,
// seamless surfaces, distinct variants).

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

// Static so this decoder never clashes with one linked in from the engine.
#pragma GCC diagnostic push
#pragma GCC diagnostic ignored "-Wunused-function"
#define STB_IMAGE_STATIC
#define STB_IMAGE_IMPLEMENTATION
#include <stb/stb_image.h>

#include "engine/runtime/Assets.h"
#pragma GCC diagnostic pop

namespace {

namespace fs = std::filesystem;

fs::path assetDir() { return fs::path(eng::AssetRoot()); }
fs::path textureDir() { return assetDir() / "textures"; }

struct Image {
  int w = 0, h = 0;
  int fileChannels = 0;
  std::vector<uint8_t> px;  // always RGBA
  const uint8_t* at(int x, int y) const { return &px[(static_cast<size_t>(y) * w + x) * 4]; }
  int alpha(int x, int y) const { return at(x, y)[3]; }
};

// Loads a texture; returns false (with a reason in `err`) when it is missing or undecodable.
bool load(const std::string& name, Image& img, std::string& err) {
  const fs::path path = textureDir() / name;
  if (!fs::exists(path)) {
    err = path.string() + " does not exist";
    return false;
  }
  int w, h, c;
  if (!stbi_info(path.string().c_str(), &w, &h, &c)) {
    err = path.string() + ": " + stbi_failure_reason();
    return false;
  }
  unsigned char* data = stbi_load(path.string().c_str(), &w, &h, &c, 4);
  if (!data) {
    err = path.string() + ": " + stbi_failure_reason();
    return false;
  }
  img.w = w;
  img.h = h;
  img.fileChannels = c;
  img.px.assign(data, data + static_cast<size_t>(w) * h * 4);
  stbi_image_free(data);
  return true;
}

// Mean absolute RGB difference between two columns (or rows when `rows` is set). Each line is
// averaged over blocks of 8 pixels first, so fine grain does not hide a mismatch in the
// larger structure.
double lineDiff(const Image& img, int a, int b, bool rows) {
  constexpr int kBlock = 8;
  const int blocks = (rows ? img.w : img.h) / kBlock;
  double sum = 0;
  for (int blk = 0; blk < blocks; ++blk)
    for (int k = 0; k < 3; ++k) {
      int sa = 0, sb = 0;
      for (int i = blk * kBlock; i < (blk + 1) * kBlock; ++i) {
        sa += (rows ? img.at(i, a) : img.at(a, i))[k];
        sb += (rows ? img.at(i, b) : img.at(b, i))[k];
      }
      sum += std::abs(sa - sb) / static_cast<double>(kBlock);
    }
  return sum / (3.0 * blocks);
}

// How much the wrap-around seam differs compared with ordinary neighbouring lines inside the
// image: 1 means the seam looks like any other pair of adjacent lines. Only the first `extent`
// lines are considered, which lets a test measure a cropped, non-repeating piece.
double seamRatio(const Image& img, bool rows, int extent) {
  std::vector<double> inner;
  for (int i = 0; i + 1 < extent; ++i) inner.push_back(lineDiff(img, i, i + 1, rows));
  std::sort(inner.begin(), inner.end());
  const double p90 = inner[inner.size() * 9 / 10];
  return lineDiff(img, extent - 1, 0, rows) / (p90 + 1.0);
}

double meanAbsDiff(const Image& a, const Image& b) {
  double sum = 0;
  for (size_t i = 0; i < a.px.size(); ++i) sum += std::abs(static_cast<int>(a.px[i]) - static_cast<int>(b.px[i]));
  return sum / static_cast<double>(a.px.size());
}

// Standard deviation of colour weighted by coverage plus that of alpha: near zero only for a
// flat image.
double variation(const Image& img) {
  const size_t n = static_cast<size_t>(img.w) * img.h;
  double s[2] = {0, 0}, s2[2] = {0, 0};
  for (size_t i = 0; i < n; ++i) {
    const uint8_t* p = &img.px[i * 4];
    double a = p[3] / 255.0;
    double v[2] = {(0.3 * p[0] + 0.59 * p[1] + 0.11 * p[2]) * a, static_cast<double>(p[3])};
    for (int k = 0; k < 2; ++k) {
      s[k] += v[k];
      s2[k] += v[k] * v[k];
    }
  }
  double total = 0;
  for (int k = 0; k < 2; ++k) {
    double mean = s[k] / n;
    total += std::sqrt(std::max(0.0, s2[k] / n - mean * mean));
  }
  return total;
}

enum Flags : unsigned {
  kPlain = 0,
  kOpaque = 1,    // no transparent pixel anywhere
  kTileable = 2,  // repeats seamlessly in both directions
  kWhite = 4,     // intentionally a flat white swatch
};

struct Expected {
  const char* name;
  int w, h;
  unsigned flags;
};

const Expected kTextures[] = {
    {"crosshair.png", 64, 64, kPlain},
    {"scope.png", 1024, 1024, kPlain},
    {"zoom_dial_1.png", 512, 512, kPlain},
    {"zoom_dial_2.png", 512, 512, kPlain},
    {"zoom_dial_3.png", 512, 512, kPlain},
    {"button_fire.png", 256, 256, kPlain},
    {"button_zoom.png", 256, 256, kPlain},
    {"button_switch.png", 256, 256, kPlain},
    {"button_pause.png", 256, 256, kPlain},
    {"button_generic.png", 256, 96, kPlain},
    {"panel.png", 512, 512, kPlain},
    {"icon_coin.png", 128, 128, kPlain},
    {"icon_bullet.png", 128, 128, kPlain},
    {"icon_lock.png", 128, 128, kPlain},
    {"icon_unlock.png", 128, 128, kPlain},
    {"icon_star.png", 128, 128, kPlain},
    {"icon_video.png", 128, 128, kPlain},
    {"icon_back.png", 128, 128, kPlain},
    {"icon_settings.png", 128, 128, kPlain},
    {"icon_sound_on.png", 128, 128, kPlain},
    {"icon_sound_off.png", 128, 128, kPlain},
    {"icon_music_on.png", 128, 128, kPlain},
    {"icon_music_off.png", 128, 128, kPlain},
    {"icon_headshot.png", 128, 128, kPlain},
    {"icon_target.png", 128, 128, kPlain},
    {"joystick_bg.png", 256, 256, kPlain},
    {"joystick_knob.png", 128, 128, kPlain},
    {"fade.png", 4, 4, kWhite | kOpaque},
    {"white.png", 4, 4, kWhite | kOpaque},
    {"progress_bar_bg.png", 512, 48, kPlain},
    {"progress_bar_fill.png", 512, 48, kPlain},
    {"mission_brief_0.png", 512, 256, kOpaque},
    {"mission_brief_1.png", 512, 256, kOpaque},
    {"mission_brief_2.png", 512, 256, kOpaque},
    {"mission_brief_3.png", 512, 256, kOpaque},
    {"mission_brief_4.png", 512, 256, kOpaque},
    {"logo.png", 1024, 256, kPlain},
    {"splash_bg.png", 1280, 720, kOpaque},
    {"camo_0.png", 256, 256, kOpaque | kTileable},
    {"camo_1.png", 256, 256, kOpaque | kTileable},
    {"camo_2.png", 256, 256, kOpaque | kTileable},
    {"camo_3.png", 256, 256, kOpaque | kTileable},
    {"camo_4.png", 256, 256, kOpaque | kTileable},
    {"camo_5.png", 256, 256, kOpaque | kTileable},
    {"camo_6.png", 256, 256, kOpaque | kTileable},
    {"camo_7.png", 256, 256, kOpaque | kTileable},
    {"sky_gradient.png", 4, 256, kOpaque},
    {"concrete.png", 256, 256, kOpaque | kTileable},
    {"brick.png", 256, 256, kOpaque | kTileable},
    {"asphalt.png", 256, 256, kOpaque | kTileable},
    {"window_facade.png", 256, 256, kOpaque | kTileable},
    {"roof.png", 256, 256, kOpaque | kTileable},
    {"grass.png", 256, 256, kOpaque | kTileable},
    {"roof_tiles.png", 256, 256, kOpaque | kTileable},
    {"brick_facade.png", 256, 256, kOpaque | kTileable},
    {"shopfront.png", 256, 256, kOpaque},  // repeats along a street, one storey tall
    {"awning.png", 256, 256, kOpaque | kTileable},
};

std::string paramName(const ::testing::TestParamInfo<Expected>& info) {
  std::string s = info.param.name;
  s = s.substr(0, s.find('.'));
  std::replace(s.begin(), s.end(), '-', '_');
  return s;
}

class TextureFile : public ::testing::TestWithParam<Expected> {
 protected:
  void SetUp() override {
    std::string err;
    ASSERT_TRUE(load(GetParam().name, img_, err)) << err;
  }
  Image img_;
};

TEST_P(TextureFile, IsAnRgbaPngOfTheExpectedSize) {
  EXPECT_EQ(img_.fileChannels, 4) << "stored without an alpha channel";
  EXPECT_EQ(img_.w, GetParam().w);
  EXPECT_EQ(img_.h, GetParam().h);
}

TEST_P(TextureFile, HasContentUnlessItIsAWhiteSwatch) {
  if (GetParam().flags & kWhite) {
    for (uint8_t v : img_.px) ASSERT_EQ(v, 255) << "white swatch is not pure opaque white";
  } else {
    EXPECT_GT(variation(img_), 4.0) << "image is (nearly) uniform";
  }
}

TEST_P(TextureFile, OpaqueImagesHaveNoTransparentPixels) {
  if (!(GetParam().flags & kOpaque)) return;
  int translucent = 0;
  for (int y = 0; y < img_.h; ++y)
    for (int x = 0; x < img_.w; ++x) translucent += img_.alpha(x, y) != 255;
  EXPECT_EQ(translucent, 0);
}

TEST_P(TextureFile, TileableSurfacesHaveNoSeam) {
  if (!(GetParam().flags & kTileable)) return;
  EXPECT_LT(seamRatio(img_, false, img_.w), 1.5) << "left and right edges do not match";
  EXPECT_LT(seamRatio(img_, true, img_.h), 1.5) << "top and bottom edges do not match";
}

INSTANTIATE_TEST_SUITE_P(Textures, TextureFile, ::testing::ValuesIn(kTextures), paramName);

// The seam check must be able to fail: a piece cut out of a tile with no short period
// (blotches, polish) does not repeat.
TEST(TextureSeamCheck, FlagsACropThatDoesNotRepeat) {
  for (const char* name : {"camo_1.png", "camo_2.png", "camo_7.png"}) {
    Image img;
    std::string err;
    ASSERT_TRUE(load(name, img, err)) << err;
    EXPECT_GT(seamRatio(img, false, img.w / 2 + 17), 1.5) << name;
    EXPECT_GT(seamRatio(img, true, img.h / 2 + 17), 1.5) << name;
  }
}

TEST(ScopeTexture, IsOpaqueBlackOutsideTheLensAndClearInside) {
  Image img;
  std::string err;
  ASSERT_TRUE(load("scope.png", img, err)) << err;
  ASSERT_TRUE(img.w == 1024 && img.h == 1024) << img.w << "x" << img.h;
  const int last = img.w - 1;
  for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}}) {
    const uint8_t* p = img.at(x, y);
    EXPECT_EQ(p[3], 255) << "corner " << x << "," << y;
    EXPECT_LT(p[0] + p[1] + p[2], 30) << "corner " << x << "," << y << " is not black";
  }
  const double c = img.w / 2.0;
  auto sample = [&](double r) {
    const double d = r * img.w / std::sqrt(2.0);  // along the diagonal, away from the reticle
    return img.alpha(static_cast<int>(c + d), static_cast<int>(c + d));
  };
  EXPECT_LE(img.alpha(img.w / 2, img.h / 2), 8) << "centre of the lens is not clear";
  EXPECT_LE(sample(0.25), 8) << "lens is not clear away from the rim";
  EXPECT_EQ(sample(0.497), 255) << "mask does not close just outside the lens radius";
  // The vignette darkens gradually instead of cutting off.
  const int nearRim = sample(0.47);
  EXPECT_GT(nearRim, sample(0.25));
  EXPECT_LT(nearRim, 255);
}

TEST(CrosshairTexture, HasClearBackgroundAndSolidCentre) {
  Image img;
  std::string err;
  ASSERT_TRUE(load("crosshair.png", img, err)) << err;
  ASSERT_TRUE(img.w == 64 && img.h == 64) << img.w << "x" << img.h;
  const int last = img.w - 1;
  for (auto [x, y] : {std::pair{0, 0}, {last, 0}, {0, last}, {last, last}, {8, 8}})
    EXPECT_EQ(img.alpha(x, y), 0) << x << "," << y;
  EXPECT_GT(img.alpha(img.w / 2, img.h / 2), 200);
  EXPECT_GT(img.alpha(img.w / 2 - 1, img.h / 2 - 1), 200);
  const uint8_t* centre = img.at(img.w / 2, img.h / 2);
  EXPECT_GT(centre[0], centre[2] + 80) << "centre dot is not red/orange";
}

// The dial picture is drawn into (0.44 W, 0.05 H, 0.4 W, 0.4 W) and turned about the screen centre,
// the point (0.15, 0.633) of the picture on a 16:9 screen. Only the ring in the upper right may
// cover the lens: the reticle and the area around it stay see-through at every dial picture.
TEST(ZoomDialTexture, LeavesTheReticleClearAndDrawsTheRingUpperRight) {
  for (const char* name : {"zoom_dial_1.png", "zoom_dial_2.png", "zoom_dial_3.png"}) {
    Image img;
    std::string err;
    ASSERT_TRUE(load(name, img, err)) << err;
    const double px = 0.15 * img.w, py = 0.633 * img.h;
    int covered = 0;
    for (int y = 0; y < img.h; ++y)
      for (int x = 0; x < img.w; ++x)
        if (std::hypot(x - px, y - py) < 0.5 * img.w) covered += img.alpha(x, y) > 8;
    EXPECT_EQ(covered, 0) << name << " covers the middle of the lens";
    int ring = 0;
    for (int y = 0; y < img.h / 2; ++y)
      for (int x = img.w / 2; x < img.w; ++x) ring += img.alpha(x, y) > 200;
    EXPECT_GT(ring, img.w * img.h / 40) << name << " has no ring in its upper right";
  }
}

// Variants of one picture must really differ, or the game would show the same one for each.
TEST(TextureVariants, AreDistinct) {
  const std::vector<std::vector<std::string>> groups = {
      {"zoom_dial_1.png", "zoom_dial_2.png", "zoom_dial_3.png"},
      {"mission_brief_0.png", "mission_brief_1.png", "mission_brief_2.png", "mission_brief_3.png",
       "mission_brief_4.png"},
      {"camo_0.png", "camo_1.png", "camo_2.png", "camo_3.png", "camo_4.png", "camo_5.png", "camo_6.png",
       "camo_7.png"},
      {"icon_lock.png", "icon_unlock.png"},
      {"icon_sound_on.png", "icon_sound_off.png"},
      {"icon_music_on.png", "icon_music_off.png"},
  };
  for (const auto& group : groups) {
    std::vector<Image> imgs(group.size());
    for (size_t i = 0; i < group.size(); ++i) {
      std::string err;
      ASSERT_TRUE(load(group[i], imgs[i], err)) << err;
    }
    for (size_t i = 0; i < group.size(); ++i)
      for (size_t j = i + 1; j < group.size(); ++j) {
        ASSERT_EQ(imgs[i].px.size(), imgs[j].px.size()) << group[i] << " vs " << group[j];
        EXPECT_GT(meanAbsDiff(imgs[i], imgs[j]), 1.0) << group[i] << " and " << group[j] << " look the same";
      }
  }
}

TEST(TextureFolder, StaysWithinTheDownloadBudget) {
  std::uintmax_t total = 0;
  for (const auto& e : fs::directory_iterator(textureDir()))
    if (e.path().extension() == ".png") total += e.file_size();
  EXPECT_LT(total, 6u * 1024 * 1024);
}

TEST(FontAssets, BundledDejaVuFontsArePresent) {
  for (const char* name : {"DejaVuSans.ttf", "DejaVuSans-Bold.ttf"}) {
    const fs::path path = assetDir() / "fonts" / name;
    std::ifstream f(path, std::ios::binary);
    ASSERT_TRUE(f) << path;
    unsigned char magic[4] = {};
    f.read(reinterpret_cast<char*>(magic), 4);
    EXPECT_TRUE(magic[0] == 0 && magic[1] == 1 && magic[2] == 0 && magic[3] == 0) << path << " is not a TrueType font";
    EXPECT_GT(fs::file_size(path), 100000u) << path;
  }
  EXPECT_TRUE(fs::exists(assetDir() / "fonts" / "LICENSE-DejaVu.txt"));
}

}  // namespace
