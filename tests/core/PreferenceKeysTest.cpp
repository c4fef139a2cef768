/*
 * Checks the preference table: its key names and order, what applying a store leaves in an App,
 * how a value of the wrong type is treated, and that storing and then applying gives the same
 * settings back. Values are PreferenceValue variants holding text or a bool, with numbers and
 * colours stored as text. Two defaults are computed on demand through ComputedDefaults, so the
 * fixture counts calls to the limit callback to show that it runs only when the startup limit is
 * missing.
 */
#include "App.h"
#include "CoreTestSupport.h"
#include "PreferenceKeys.h"

#include <gtest/gtest.h>

#include <map>
#include <string>

namespace {

using brenvik::PreferenceKeys;
using brenvik::PreferenceValue;

class PreferenceKeysTest : public testing::Test {
protected:
    static void SetUpTestSuite() { declareCoreClassesForTests(); }

    // Applies every key in apply order from the stored values (missing where not given).
    void applyAll(const std::map<std::string, PreferenceValue>& stored)
    {
        // Keys are applied in applyOrder(); a key absent from the map gets an empty
        // PreferenceValue, which apply treats as missing.
        for (const char* name : PreferenceKeys::applyOrder()) {
            const PreferenceKeys::Key& key = PreferenceKeys::key(name);
            const auto it = stored.find(name);
            PreferenceKeys::apply(*app, key, it == stored.end() ? PreferenceValue{} : it->second, defaults);
        }
    }

    fw::Ref<class brenvik::App> app = fw::makeRef<class brenvik::App>();
    int limitAsked = 0;
    // The startup-limit default counts each call and returns 95; the reference default always
    // returns the same fixed text.
    PreferenceKeys::ComputedDefaults defaults{[this] {
                                                  ++limitAsked;
                                                  return 95.0;
                                              },
                                              [] { return fw::String("studio-pc"); }};
};

TEST_F(PreferenceKeysTest, TheTableHoldsTheTwentyOneKeysInKeyOrder)
{
    std::vector<std::string> names;
    for (const PreferenceKeys::Key& key : PreferenceKeys::keys())
        names.push_back(key.name);
    EXPECT_EQ(names, (std::vector<std::string>{"UG", "AutoLG", "FontS", "Col", "UseDefa", "ShowUptime", "FirstTime",
                                               "Sounds", "Emailwarning", "EmailSMTPauth", "EmailEmail", "EmailSMTP",
                                               "EmailReference", "EmailUsername", "EmailPassword", "UGA",
                                               "OthersChecked", "SuperAllDisks", "OthersDrives", "SMTPport",
                                               "ShowIcon"}));
}

TEST_F(PreferenceKeysTest, AnEmptyStoreGivesEveryDefault)
{
    // With nothing stored every field takes its default, and the computed limit is asked for
    // exactly once.
    applyAll({});
    EXPECT_EQ(app->UndreGrans, 95.0);
    EXPECT_EQ(limitAsked, 1);
    EXPECT_EQ(app->LoginItemSet.toUtf8(), "No");
    EXPECT_EQ(app->Fontsized, 13);
    EXPECT_EQ(app->SavedCol, (fw::Color{0, 0, 0}));
    EXPECT_EQ(app->UseDef.toUtf8(), "Y");
    EXPECT_EQ(app->uptimeItemSet.toUtf8(), "No");
    EXPECT_EQ(app->warningsound.toUtf8(), "YES");
    EXPECT_FALSE(app->emailWarn);
    EXPECT_FALSE(app->emailWarnSMTPpass);
    EXPECT_EQ(app->emailMail.toUtf8(), "");
    EXPECT_EQ(app->emailSMTP.toUtf8(), "smtp.example.com");
    EXPECT_EQ(app->emailReference.toUtf8(), "studio-pc");
    EXPECT_EQ(app->emailUsername.toUtf8(), "");
    EXPECT_EQ(app->emailPassword.toUtf8(), "");
    EXPECT_EQ(app->UndreGransAndradiskar, 100.0);
    EXPECT_FALSE(app->OtherVolumesChecked);
    EXPECT_TRUE(app->SuperAllVol);
    EXPECT_EQ(app->OtherVolumesString.toUtf8(), "");
    EXPECT_EQ(app->smtpport, 25);
    EXPECT_TRUE(app->ShowIcon);
}

TEST_F(PreferenceKeysTest, StoredValuesAreReadBackByTheirForm)
{
    // UG 7.5 leaves the computed limit unasked; FontS 13.9 becomes 13 with the fraction dropped;
    // AutoLG keeps whatever text it is given; an empty EmailReference is kept rather than replaced
    // by the computed default; UGA abc reads as 0.
    applyAll({{"UG", fw::String("7.5")},
              {"FontS", fw::String("13.9")},
              {"SMTPport", fw::String("587")},
              {"Col", fw::String("255,0,128")},
              {"AutoLG", fw::String("maybe")},
              {"EmailReference", fw::String("")},
              {"UGA", fw::String("abc")},
              {"OthersDrives", fw::String("Backup:Photos:")},
              {"Emailwarning", true},
              {"SuperAllDisks", false},
              {"ShowIcon", false}});
    EXPECT_EQ(app->UndreGrans, 7.5);
    EXPECT_EQ(limitAsked, 0);
    EXPECT_EQ(app->Fontsized, 13);
    EXPECT_EQ(app->smtpport, 587);
    EXPECT_EQ(app->SavedCol, (fw::Color{255, 0, 128}));
    EXPECT_EQ(app->LoginItemSet.toUtf8(), "maybe");
    EXPECT_EQ(app->emailReference.toUtf8(), ""); // an empty text is a stored value
    EXPECT_EQ(app->UndreGransAndradiskar, 0.0);  // whatever Val makes of it
    EXPECT_EQ(app->OtherVolumesString.toUtf8(), "Backup:Photos:");
    EXPECT_TRUE(app->emailWarn);
    EXPECT_FALSE(app->SuperAllVol);
    EXPECT_FALSE(app->ShowIcon);
}

TEST_F(PreferenceKeysTest, AValueOfAnotherTypeCountsAsMissing)
{
    // Each value has the wrong variant for its key, text where a bool is wanted or the reverse, so
    // each falls back as if missing, and UG true therefore asks for the computed limit.
    applyAll({{"UG", true}, {"FontS", false}, {"ShowIcon", fw::String("false")}, {"SuperAllDisks", fw::String("")},
              {"UseDefa", true}});
    EXPECT_EQ(app->UndreGrans, 95.0);
    EXPECT_EQ(limitAsked, 1);
    EXPECT_EQ(app->Fontsized, 13);
    EXPECT_TRUE(app->ShowIcon);
    EXPECT_TRUE(app->SuperAllVol);
    EXPECT_EQ(app->UseDef.toUtf8(), "Y");
}

TEST_F(PreferenceKeysTest, WhatIsStoredReadsBackAsTheSameSettings)
{
    // These values stress the text form: a negative font size, a black colour, a password holding
    // a colon and a comma, and 0.1, which has to survive the trip through text exactly.
    app->UndreGrans = 12.34;
    app->LoginItemSet = "Yes";
    app->Fontsized = -7;
    app->SavedCol = fw::Color{0, 0, 0};
    app->UseDef = "N";
    app->uptimeItemSet = "Yes";
    app->warningsound = "No";
    app->emailWarn = true;
    app->emailWarnSMTPpass = true;
    app->emailMail = "me@example.org";
    app->emailSMTP = "mail.example.org";
    app->emailReference = "Office";
    app->emailUsername = "me";
    app->emailPassword = "s3cret:,";
    app->UndreGransAndradiskar = 0.1;
    app->OtherVolumesChecked = true;
    app->SuperAllVol = false;
    app->OtherVolumesString = "Backup:";
    app->smtpport = 465;
    app->ShowIcon = false;

    std::map<std::string, PreferenceValue> stored;
    for (const PreferenceKeys::Key& key : PreferenceKeys::keys())
        stored[key.name] = PreferenceKeys::storedValue(*app, key);
    EXPECT_EQ(std::get<fw::String>(stored["UG"]).toUtf8(), "12.34");
    EXPECT_EQ(std::get<fw::String>(stored["FontS"]).toUtf8(), "-7");
    EXPECT_EQ(std::get<fw::String>(stored["Col"]).toUtf8(), "0,0,0");
    // FirstTime is stored as nope even though the test never sets it.
    EXPECT_EQ(std::get<fw::String>(stored["FirstTime"]).toUtf8(), "nope");
    EXPECT_EQ(std::get<fw::String>(stored["SMTPport"]).toUtf8(), "465");
    EXPECT_EQ(std::get<bool>(stored["Emailwarning"]), true);
    EXPECT_EQ(std::get<bool>(stored["ShowIcon"]), false);

    fw::Ref<class brenvik::App> back = fw::makeRef<class brenvik::App>();
    for (const char* name : PreferenceKeys::applyOrder())
        PreferenceKeys::apply(*back, PreferenceKeys::key(name), stored[name], defaults);
    // Every key, UG included, is in the store, so reading back never asks for the computed limit.
    EXPECT_EQ(limitAsked, 0);
    for (const PreferenceKeys::Key& key : PreferenceKeys::keys()) {
        const PreferenceValue a = PreferenceKeys::storedValue(*app, key);
        const PreferenceValue b = PreferenceKeys::storedValue(*back, key);
        // Text values are compared with identical and booleans with ==; each key must keep its
        // variant across the round trip, because std::get on b throws std::bad_variant_access
        // otherwise.
        if (const auto* text = std::get_if<fw::String>(&a))
            EXPECT_TRUE(text->identical(std::get<fw::String>(b))) << key.name;
        else
            EXPECT_EQ(std::get<bool>(a), std::get<bool>(b)) << key.name;
    }
    EXPECT_EQ(back->UndreGransAndradiskar, 0.1);
}

TEST(PreferenceDefaults, TheStartupLimitIsAFifthOfTheVolumeInWholeGigabytes)
{
    // The expected values match dividing the first argument by the unit twice and keeping the
    // whole part of a fifth: 500000000 / 1000 / 1000 = 500, a fifth 100; with 1024 it is 476.84, a
    // fifth 95.37, kept as 95; 4000000000 / 1024 / 1024 = 3814.70, a fifth 762.94, kept as 762. A
    // zero count gives 0.
    EXPECT_EQ(PreferenceKeys::defaultStartupLimit(500000000, 1000), 100.0);
    EXPECT_EQ(PreferenceKeys::defaultStartupLimit(500000000, 1024), 95.0); // 476.84 / 5
    EXPECT_EQ(PreferenceKeys::defaultStartupLimit(4000000000LL, 1024), 762.0); // 3814.70 GiB, past 2 TiB
    EXPECT_EQ(PreferenceKeys::defaultStartupLimit(0, 1000), 0.0);
}

TEST(PreferenceColours, TextAndColourConvertBothWays)
{
    EXPECT_EQ(PreferenceKeys::colourText(fw::Color{255, 0, 128}).toUtf8(), "255,0,128");
    EXPECT_EQ(PreferenceKeys::colourFromText("12,34,56"), (fw::Color{12, 34, 56}));
    // Each part drops its fraction and is clamped to 0 through 255; an empty text gives black.
    EXPECT_EQ(PreferenceKeys::colourFromText("12.9,300,-5"), (fw::Color{12, 255, 0}));
    EXPECT_EQ(PreferenceKeys::colourFromText(""), (fw::Color{0, 0, 0}));
}

} // namespace
