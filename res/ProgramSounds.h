// The sounds the program names itself, rather than a data file: the player's, the title menu's, the
// splashes' and the enemies' shared sample. Names are relative to the data directory's "audio/"; a
// ".wav" under "es_mono/" or "es_stereo/" is rendered from its patch at start-up, one under "sample/"
// is converted from the Ogg file of the same name. The players of these sounds and the data checker
// read this one list, so the checker cannot miss a sound the game plays.
#pragma once

namespace programsounds {

// The player's sounds, in the order of CGmObjShapePlayer's sound slots (kSoundDamage ... kSoundFlight).
inline constexpr const char* kPlayer[] = {"SPDKick005b.wav",     "sample/Claves_conv_00a.wav",
                                          "ur_00c.wav",          "tac_00a.ogg",
                                          "tac_00a.ogg",         "es_mono/key_00b.wav",
                                          "tac_00a.ogg",         "es_mono/noise_colored_00b.wav"};
// The title menu: the two sounds of its intro, moving the selection, choosing.
inline constexpr const char* kMenuIntro = "es_mono/win_00a.wav";
inline constexpr const char* kMenuIntroSecond = "sample/Claves_conv_00a.wav";
inline constexpr const char* kMenuSelect = "sample/Tom_5_conv_00a.wav";
inline constexpr const char* kMenuClick = "sample/Claves_conv_00a.wav";
// Shown with each splash.
inline constexpr const char* kSplash = "sample/Claves_conv_00a.wav";
// The sample that every level's sampled sounds share.
inline constexpr const char* kSharedSample = "bab.ogg";

struct Named {
    const char* name;
    const char* user; // who plays it, for the checker's messages
};
// Every sound above once per use.
inline constexpr Named kAll[] = {
    {kPlayer[0], "the player"}, {kPlayer[1], "the player"}, {kPlayer[2], "the player"},
    {kPlayer[3], "the player"}, {kPlayer[4], "the player"}, {kPlayer[5], "the player"},
    {kPlayer[6], "the player"}, {kPlayer[7], "the player"}, {kMenuIntro, "the title menu"},
    {kMenuIntroSecond, "the title menu"}, {kMenuSelect, "the title menu"}, {kMenuClick, "the title menu"},
    {kSplash, "the splashes"}, {kSharedSample, "the levels' shared sample"},
};

} // namespace programsounds
