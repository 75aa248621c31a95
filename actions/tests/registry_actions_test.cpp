// Registry keys and values from [REGISTRY], their record copy, and their removal.
#include "actions/registry_actions.h"

#include "action_test.h"
#include "win/profile.h"
#include "win/registry.h"

#include <string>

namespace {

// Fixture for [REGISTRY]: install reads the section from the script and copies it into the record;
// uninstall reads the record back and undoes it.
class RegistryActions : public ActionTest {
protected:
    const std::string script = "C:\\_SETUP.INI";
    const std::string record = "C:\\PLAYER\\_UNSETUP.INI";

    // The record lives in C:\PLAYER, so the directory must exist before install writes it.
    void SetUp() override { CreateDirectoryA("C:\\PLAYER", nullptr); }

    int install() { return applyRegistrySection(context, ACTION_INSTALL, script.c_str(), record.c_str()); }
    // Removal writes no record, hence the null record path.
    int uninstall() { return applyRegistrySection(context, ACTION_UNINSTALL, record.c_str(), nullptr); }

    static bool keyExists(HKEY root, const char* subkey)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return false;
        RegCloseKey(key);
        return true;
    }
    // The string value NAME of ROOT\SUBKEY, or "<none>".
    static std::string value(HKEY root, const char* subkey, const char* name)
    {
        HKEY key = nullptr;
        if (RegOpenKeyExA(root, subkey, 0, KEY_READ, &key) != ERROR_SUCCESS)
            return "<none>";
        char data[256] = {};
        DWORD size = sizeof data;
        DWORD type = 0;
        LONG result = RegQueryValueExA(key, name, nullptr, &type, reinterpret_cast<BYTE*>(data), &size);
        RegCloseKey(key);
        // A value of another type counts as missing, the same as an absent key or name.
        return result == ERROR_SUCCESS && type == REG_SZ ? std::string(data) : "<none>";
    }
    std::string recorded(const char* key) const
    {
        char text[256];
        GetPrivateProfileStringA("REGISTRY", key, "<none>", text, sizeof text, record.c_str());
        return text;
    }
};

// Fields are the root, the subkey, then name,value pairs, with empty fields skipped; the root name
// is matched ignoring case, "0x240" is stored as text, and a name with no value after it is not
// written.
TEST_F(RegistryActions, InstallCreatesKeysWithStringValuesAndRemovalDeletesThem)
{
    write(script,
          "[REGISTRY]\r\n"
          "COUNT=2\r\n"
          "REGISTRY0=hkey_local_machine,Software\\Tavel\\Player,Path,C:\\PLAYER,Port,0x240,Dangling\r\n"
          "REGISTRY1=HKEY_CURRENT_USER,,Software\\Tavel,,Mode,TV\r\n");
    EXPECT_EQ(install(), 1);

    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, "Software\\Tavel\\Player", "Path"), "C:\\PLAYER");
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, "Software\\Tavel\\Player", "Port"), "0x240");
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, "Software\\Tavel\\Player", "Dangling"), "<none>");
    EXPECT_EQ(value(HKEY_CURRENT_USER, "Software\\Tavel", "Mode"), "TV");

    // A value that another program put in later does not keep the key.
    HKEY key = nullptr;
    // A value that install did not write is added afterwards; uninstall must delete the key
    // anyway.
    ASSERT_EQ(RegOpenKeyExA(HKEY_CURRENT_USER, "Software\\Tavel", 0, KEY_SET_VALUE, &key), ERROR_SUCCESS);
    RegSetValueExA(key, "Other", 0, REG_SZ, reinterpret_cast<const BYTE*>("x"), 2);
    RegCloseKey(key);

    EXPECT_EQ(uninstall(), 1);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "Software\\Tavel\\Player"));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_USER, "Software\\Tavel"));
    // The parent of a removed key stays.
    EXPECT_TRUE(keyExists(HKEY_LOCAL_MACHINE, "Software\\Tavel"));
}

// COUNT is 3 but only two entries exist; every index below COUNT is recorded, a missing one as an
// empty value, and an unknown root is copied as written.
TEST_F(RegistryActions, TheRecordGetsALiteralCopyOfTheSectionUnusableEntriesIncluded)
{
    write(script,
          "[REGISTRY]\r\n"
          "COUNT=3\r\n"
          "REGISTRY0=HKEY_USERS,,.DEFAULT\\Tavel,,A,1\r\n"
          "REGISTRY1=HKEY_NOWHERE,Tavel,A,1\r\n");
    install();
    EXPECT_EQ(recorded("COUNT"), "3");
    EXPECT_EQ(recorded("REGISTRY0"), "HKEY_USERS,,.DEFAULT\\Tavel,,A,1");
    EXPECT_EQ(recorded("REGISTRY1"), "HKEY_NOWHERE,Tavel,A,1");
    EXPECT_EQ(recorded("REGISTRY2"), "");
}

// A key that holds the keys of every program (a root's own subkey), or an entry that a zero byte
// would cut short into one, is neither written nor recorded: the record's entry stays empty, so
// that the removal can never take it, and a line says which entry was skipped.
TEST_F(RegistryActions, KeysOfTheWholePcAreNeitherWrittenNorRecorded)
{
    using namespace std::string_literals;
    // Entries 0 to 3 each land on a root's own subkey: a trailing backslash, or the zero byte that
    // cuts REGISTRY2 to SOFTWARE, still does. The s suffix turns the joined literal into a
    // std::string, so the zero byte stays in the file's text.
    write(script, "[REGISTRY]\r\n"
                  "COUNT=5\r\n"
                  "REGISTRY0=HKEY_LOCAL_MACHINE,SOFTWARE,Owner,Tavel\r\n"
                  "REGISTRY1=HKEY_CURRENT_USER,Software\\,Owner,Tavel\r\n"
                  "REGISTRY2=HKEY_LOCAL_MACHINE,SOFTWARE\0\\Tavel\\TV Player,Owner,Tavel\r\n"s
                  "REGISTRY3=HKEY_USERS,.DEFAULT,Owner,Tavel\r\n"
                  "REGISTRY4=HKEY_LOCAL_MACHINE,SOFTWARE\\Tavel,Owner,Tavel\r\n");
    // Stderr is captured to check that each skipped entry is named with the script path and
    // section.
    testing::internal::CaptureStderr();
    install();
    const std::string said = testing::internal::GetCapturedStderr();
    EXPECT_EQ(recorded("COUNT"), "5");
    for (const char* key : {"REGISTRY0", "REGISTRY1", "REGISTRY2", "REGISTRY3"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(recorded(key), "");
        EXPECT_NE(said.find(std::string("C:\\_SETUP.INI: [REGISTRY] ") + key), std::string::npos) << said;
    }
    EXPECT_EQ(recorded("REGISTRY4"), "HKEY_LOCAL_MACHINE,SOFTWARE\\Tavel,Owner,Tavel");
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, "SOFTWARE", "Owner"), "<none>");
    EXPECT_EQ(value(HKEY_CURRENT_USER, "Software", "Owner"), "<none>");
    EXPECT_EQ(value(HKEY_USERS, ".DEFAULT", "Owner"), "<none>");
    EXPECT_EQ(value(HKEY_LOCAL_MACHINE, "SOFTWARE\\Tavel", "Owner"), "Tavel");
}

// COUNT=-1 is taken as 65535, so indexes 0 to 65534 are all recorded, the missing ones empty.
TEST_F(RegistryActions, ACountOfMinusOneCopiesAllOf65535EntriesIntoTheRecord)
{
    write(script,
          "[REGISTRY]\r\n"
          "COUNT=-1\r\n"
          "REGISTRY0=HKEY_CURRENT_USER,Software\\Tavel,Version,2\r\n"
          "REGISTRY65534=HKEY_CURRENT_USER,Software\\Tavel\\Last,A,1\r\n");
    install();
    EXPECT_EQ(recorded("COUNT"), "65535");
    EXPECT_EQ(recorded("REGISTRY0"), "HKEY_CURRENT_USER,Software\\Tavel,Version,2");
    EXPECT_EQ(recorded("REGISTRY40000"), "");
    EXPECT_EQ(recorded("REGISTRY65534"), "HKEY_CURRENT_USER,Software\\Tavel\\Last,A,1");
    EXPECT_EQ(value(HKEY_CURRENT_USER, "Software\\Tavel\\Last", "A"), "1");

    // Every entry has its own line, in order.
    const std::string text = read(record);
    size_t lines = 0;
    // Each entry line begins after a CRLF, so counting "\r\nREGISTRY" counts entry lines; the
    // search restarts one past each hit.
    for (size_t at = text.find("\r\nREGISTRY"); at != std::string::npos; at = text.find("\r\nREGISTRY", at + 1))
        ++lines;
    EXPECT_EQ(lines, 65535u);
    EXPECT_NE(text.find("REGISTRY65533=\r\nREGISTRY65534=HKEY_CURRENT_USER"), std::string::npos);
}

// A script with no [REGISTRY] section still records COUNT=0; with context.record FALSE the key is
// written but the record gets no COUNT at all.
TEST_F(RegistryActions, CountZeroIsRecordedAndNothingIsRecordedWithTheFlagOff)
{
    write(script, "[SETUP]\r\nUNSETUP=1\r\n");
    install();
    EXPECT_EQ(recorded("COUNT"), "0");

    write(record, "");
    write(script, "[REGISTRY]\r\nCOUNT=1\r\nREGISTRY0=HKEY_USERS,.DEFAULT\\Tavel,A,1\r\n");
    context.record = FALSE;
    install();
    EXPECT_EQ(recorded("COUNT"), "<none>");
    EXPECT_EQ(value(HKEY_USERS, ".DEFAULT\\Tavel", "A"), "1");
}

// REGISTRY1 has an unknown root, REGISTRY2 is empty, REGISTRY3 has no subkey and REGISTRY4 has no
// root; neither Stray nor A may appear under HKEY_CLASSES_ROOT, the root of an earlier entry.
TEST_F(RegistryActions, EntriesWithoutAKnownRootOrASubkeyAreSkipped)
{
    // Each bad entry follows a good one: it must not fall back on the root before it.
    write(script,
          "[REGISTRY]\r\n"
          "COUNT=6\r\n"
          "REGISTRY0=HKEY_CLASSES_ROOT,.tav,Kind,player\r\n"
          "REGISTRY1=HKEY_BOGUS,Stray,A,1\r\n"
          "REGISTRY2=\r\n"
          "REGISTRY3=HKEY_CLASSES_ROOT\r\n"
          "REGISTRY4=Stray2,A,1\r\n"
          "REGISTRY5=HKEY_CURRENT_CONFIG,Display\\Tavel,Depth,16\r\n");
    install();
    EXPECT_EQ(value(HKEY_CLASSES_ROOT, ".tav", "Kind"), "player");
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, "Stray"));
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, "A"));
    EXPECT_EQ(value(HKEY_CURRENT_CONFIG, "Display\\Tavel", "Depth"), "16");

    // The record holds the bad entries too; removal skips them the same way.
    EXPECT_EQ(uninstall(), 1);
    EXPECT_FALSE(keyExists(HKEY_CLASSES_ROOT, ".tav"));
    EXPECT_FALSE(keyExists(HKEY_CURRENT_CONFIG, "Display\\Tavel"));
}

// A record entry whose key is missing still lets removal succeed with 1, and nothing is created.
TEST_F(RegistryActions, RemovalOfAMissingKeyDoesNothing)
{
    write(record, "[REGISTRY]\r\nCOUNT=1\r\nREGISTRY0=HKEY_LOCAL_MACHINE,Software\\Gone\r\n");
    EXPECT_EQ(uninstall(), 1);
    EXPECT_FALSE(keyExists(HKEY_LOCAL_MACHINE, "Software\\Gone"));
}

}  // namespace
