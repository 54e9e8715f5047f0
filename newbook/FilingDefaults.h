#pragma once
// The filing settings' defaults: what the Options tab shows before ops.txt says otherwise.

// The one home of these defaults: the Options tab starts with them, and every request
// and settings struct that carries them starts with them too.
struct FilingDefaults {
    // The separator rule (CheckBoxFindRazdInNameFile) is on.
    static constexpr bool findRazd = true;
    // The fuzzy-search threshold as SpinEditPorog shows it, out of porogMax, and as
    // the searches take it, 0..1.
    static constexpr int porogValue = 100;
    static constexpr int porogMax = 1000;
    static constexpr double porog = double(porogValue) / porogMax;
    // The New-book dialog opens on the names proposed for the document (CheckBoxProposals).
    static constexpr bool proposals = true;
};
