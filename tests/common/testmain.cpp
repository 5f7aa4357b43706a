// The main function of every test program: `program CLASS [QTest options]`
// runs one registered class; `program --list` names them; without a class
// every class runs, each in a process of its own, as CTest runs them.

#include "varnotest.h"

#include <cstdio>
#include <cstring>
#include <memory>
#include <sys/wait.h>
#include <unistd.h>
#include <vector>

namespace varno::test {

namespace {

struct Entry {
    const char* name;
    MakeApp makeApp;
    RunClass run;
    Early early;
};

std::vector<Entry>& registry() {
    static std::vector<Entry> entries;
    return entries;
}

// Runs every class in a child process of its own; the status is 0 when all passed.
int runAll(int argc, char** argv) {
    int failed = 0;
    for (const Entry& e : registry()) {
        std::vector<char*> args{argv[0], const_cast<char*>(e.name)};
        for (int i = 1; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        std::fflush(stdout);
        const pid_t pid = fork();
        if (pid == 0) {
            execv("/proc/self/exe", args.data());
            _exit(127);
        }
        int status = 0;
        if (pid < 0 || waitpid(pid, &status, 0) != pid || !WIFEXITED(status) ||
            WEXITSTATUS(status) != 0) {
            std::printf("%s FAILED\n", e.name);
            ++failed;
        }
    }
    return failed == 0 ? 0 : 1;
}

} // namespace

Registration::Registration(const char* name, MakeApp makeApp, RunClass run, Early early) {
    registry().push_back({name, makeApp, run, early});
}

} // namespace varno::test

int main(int argc, char** argv) {
    using namespace varno::test;
    if (argc >= 2 && std::strcmp(argv[1], "--list") == 0) {
        for (const Entry& e : registry())
            std::printf("%s\n", e.name);
        return 0;
    }
    if (argc < 2 || argv[1][0] == '-') return runAll(argc, argv);
    const Entry* entry = nullptr;
    for (const Entry& e : registry())
        if (std::strcmp(e.name, argv[1]) == 0) entry = &e;
    if (!entry) {
        std::fprintf(stderr, "%s: no test class %s; --list names them\n", argv[0], argv[1]);
        return 2;
    }
    // The class name is not an argument of the test run.
    std::vector<char*> args{argv[0]};
    for (int i = 2; i < argc; ++i)
        args.push_back(argv[i]);
    int count = int(args.size());
    args.push_back(nullptr);
    if (entry->early) {
        const int status = entry->early(count, args.data());
        if (status >= 0) return status;
    }
    std::unique_ptr<QCoreApplication> app;
    if (entry->makeApp) {
        app.reset(entry->makeApp(count, args.data()));
        app->setAttribute(Qt::AA_Use96Dpi, true);
    }
    return entry->run(count, args.data());
}
