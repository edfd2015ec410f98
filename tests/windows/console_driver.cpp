// Usage: console-driver.exe PROGRAM.exe ANSWERS PROMPT
// Plays the person at the console window of a program that something else started in a console of
// its own, as a shortcut does: finds the running PROGRAM.exe, checks that its file carries an icon
// (which the shortcut shows), attaches to its console, types each line of ANSWERS as keys once the
// program waits at a question (the cursor on a new line, after ": "), and, once the screen shows
// the closing prompt (a row that begins PROMPT), writes the screen to standard output. Then it
// says whether the program still waits a second later, presses one key, and says how the program
// ended: "status N". It fails, saying why on standard error and showing the screen, where the
// program does not start, does not ask, or does not end within the time each step is given.
#include <windows.h>

#include <shellapi.h>
#include <tlhelp32.h>

#include <cstdio>
#include <cstdlib>
#include <cwchar>
#include <fstream>
#include <string>
#include <vector>

namespace {

constexpr DWORD stepTime = 30000;
constexpr DWORD lookEvery = 50;

[[noreturn]] void fail(const char* why) {
    std::fprintf(stderr, "console-driver: %s (error %lu)\n", why, GetLastError());
    std::exit(1);
}

DWORD findProcess(const wchar_t* name) {
    for (DWORD waited = 0; waited < stepTime; waited += lookEvery) {
        HANDLE snapshot = CreateToolhelp32Snapshot(TH32CS_SNAPPROCESS, 0);
        PROCESSENTRY32W entry{};
        entry.dwSize = sizeof entry;
        for (BOOL more = Process32FirstW(snapshot, &entry); more; more = Process32NextW(snapshot, &entry)) {
            if (_wcsicmp(entry.szExeFile, name) == 0) {
                CloseHandle(snapshot);
                return entry.th32ProcessID;
            }
        }
        CloseHandle(snapshot);
        Sleep(lookEvery);
    }
    fail("the program did not start");
}

// The console's screen, a string a row, with the blanks at each row's end left out.
std::vector<std::wstring> screenRows(HANDLE output) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info)) {
        fail("the console's screen could not be read");
    }
    std::vector<std::wstring> rows;
    std::wstring row(static_cast<std::size_t>(info.dwSize.X), L' ');
    for (SHORT y = 0; y <= info.dwCursorPosition.Y; ++y) {
        DWORD read = 0;
        ReadConsoleOutputCharacterW(output, row.data(), static_cast<DWORD>(row.size()), COORD{0, y}, &read);
        rows.push_back(row.substr(0, row.find_last_not_of(L' ') + 1));
    }
    return rows;
}

void showScreen(HANDLE output) {
    for (const std::wstring& shown : screenRows(output)) {
        std::printf("%ls\n", shown.c_str());
    }
    std::fflush(stdout);
}

// The text on the cursor's row before the cursor, and the cursor's row.
std::wstring beforeCursor(HANDLE output, SHORT* row) {
    CONSOLE_SCREEN_BUFFER_INFO info{};
    if (!GetConsoleScreenBufferInfo(output, &info)) {
        fail("the console's screen could not be read");
    }
    *row = info.dwCursorPosition.Y;
    std::wstring text(static_cast<std::size_t>(info.dwCursorPosition.X), L' ');
    DWORD read = 0;
    ReadConsoleOutputCharacterW(output, text.data(), static_cast<DWORD>(text.size()), COORD{0, *row}, &read);
    return text;
}

// Waits until the cursor is on a row after the one given, behind a text that begins and ends as
// given; returns that row.
SHORT waitBehind(HANDLE output, SHORT after, const std::wstring& begins, const std::wstring& ends, const char* what) {
    for (DWORD waited = 0; waited < stepTime; waited += lookEvery) {
        SHORT row = 0;
        std::wstring before = beforeCursor(output, &row);
        if (row > after && before.size() >= begins.size() + ends.size() &&
            before.compare(0, begins.size(), begins) == 0 &&
            before.compare(before.size() - ends.size(), ends.size(), ends) == 0) {
            return row;
        }
        Sleep(lookEvery);
    }
    showScreen(output);
    fail(what);
}

void press(HANDLE input, wchar_t character, WORD key) {
    INPUT_RECORD records[2]{};
    for (int i = 0; i < 2; ++i) {
        records[i].EventType = KEY_EVENT;
        records[i].Event.KeyEvent.bKeyDown = i == 0;
        records[i].Event.KeyEvent.wRepeatCount = 1;
        records[i].Event.KeyEvent.wVirtualKeyCode = key;
        records[i].Event.KeyEvent.uChar.UnicodeChar = character;
    }
    DWORD written = 0;
    if (!WriteConsoleInputW(input, records, 2, &written)) {
        fail("a key could not be pressed");
    }
}

void type(HANDLE input, const std::string& line) {
    for (char c : line) {
        press(input, static_cast<wchar_t>(c), static_cast<WORD>(VkKeyScanW(static_cast<wchar_t>(c)) & 0xFF));
    }
    press(input, L'\r', VK_RETURN);
}

std::wstring wide(const char* text) {
    std::wstring result;
    for (; *text != '\0'; ++text) {
        result += static_cast<wchar_t>(*text);
    }
    return result;
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 4) {
        std::fprintf(stderr, "usage: console-driver.exe PROGRAM.exe ANSWERS PROMPT\n");
        return 2;
    }
    std::ifstream answers(argv[2]);
    DWORD id = findProcess(wide(argv[1]).c_str());
    HANDLE program = OpenProcess(SYNCHRONIZE | PROCESS_QUERY_LIMITED_INFORMATION, FALSE, id);
    if (program == nullptr) {
        fail("the program could not be opened");
    }
    wchar_t path[MAX_PATH] = {};
    DWORD length = MAX_PATH;
    if (!QueryFullProcessImageNameW(program, 0, path, &length)) {
        fail("the program's file could not be found");
    }
    if (ExtractIconExW(path, -1, nullptr, nullptr, 0) == 0) {
        fail("the program's file carries no icon");
    }
    FreeConsole();
    if (!AttachConsole(id)) {
        fail("the program's console could not be attached");
    }
    HANDLE output = CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                OPEN_EXISTING, 0, nullptr);
    HANDLE input = CreateFileW(L"CONIN$", GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                               OPEN_EXISTING, 0, nullptr);
    if (output == INVALID_HANDLE_VALUE || input == INVALID_HANDLE_VALUE) {
        fail("the program's console could not be opened");
    }
    SHORT row = -1;
    for (std::string line; std::getline(answers, line);) {
        row = waitBehind(output, row, L"", L": ", "the program asked no question");
        type(input, line);
    }
    waitBehind(output, row, wide(argv[3]), L" ", "the program showed no closing prompt");
    showScreen(output);
    std::printf(WaitForSingleObject(program, 1000) == WAIT_TIMEOUT ? "still waiting after a second\n"
                                                                   : "ended before a key was pressed\n");
    press(input, L'x', 'X');
    // The console closes once no process is attached to it: the program's end must close it.
    FreeConsole();
    if (WaitForSingleObject(program, stepTime) != WAIT_OBJECT_0) {
        fail("the program did not end after a key");
    }
    DWORD status = 0;
    GetExitCodeProcess(program, &status);
    std::printf("status %lu\n", status);
    return 0;
}
