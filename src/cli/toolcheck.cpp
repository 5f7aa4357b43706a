/*
 * Checks many files at once and prints their findings in the order the paths were given. For each
 * path, checkOne makes a fresh ToolFile from the program, marks it as only checked, then loads and
 * checks it; the findings carry the file's problems and warnings. checkFiles runs checkOne on
 * worker threads that take paths from an atomic counter. The calling thread waits for each result
 * in turn and is the only one that prints, so the exit status and the JUnit list are touched by
 * one thread.
 */
#include "cli/toolcheck.h"

#include "cli/checkreport.h"
#include "cli/toolfile.h"
#include "core/io/textconv.h"

#include <QThread>
#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <mutex>
#include <thread>
#include <vector>

namespace varno {

namespace {

CheckFindings checkOne(const ToolProgram& program, const ToolOptions& opt, const QString& path) {
    std::unique_ptr<ToolFile> file = program.newFile();
    file->path = path;
    file->kind = opt.kindOf(path);
    file->onlyChecked = true;
    CheckFindings findings;
    findings.path = path;
    findings.strict = opt.strict;
    // Without a game folder nothing is loaded, and the missing folder is the file's only problem.
    if (const QString appDir = toolAppDir(opt, path, file->kind); !appDir.isEmpty()) {
        file->load(appDir, opt.entieSet);
        file->checkNames();
    } else {
        file->problems << noGameFolder(path);
    }
    findings.problems = std::move(file->problems);
    findings.warnings = std::move(file->warnings);
    return findings;
}

} // namespace

int checkFiles(const ToolProgram& program, const ToolOptions& opt, QTextStream& out,
               QTextStream& err) {
    const QStringList& paths = opt.rest;
    // One thread per requested job, or per core when jobs is 0, but never more threads than files:
    // 8 cores and 3 files give 3 threads.
    const int threads = int(std::min<qsizetype>(
        opt.jobs > 0 ? opt.jobs : std::max(1, QThread::idealThreadCount()), paths.size()));
    int status = 0;
    // The lines of a file are printed as soon as it is checked; the JUnit
    // report, which counts the failures in its head, once all are.
    QList<CheckFindings> all;
    auto print = [&](CheckFindings&& findings) {
        if (findings.failed()) status = 1;
        switch (opt.format) {
        case CheckFormat::Text:
            err << checkTextLines(findings);
            break;
        case CheckFormat::Github:
            out << checkGithubLines(findings);
            break;
        case CheckFormat::Junit:
            all << std::move(findings);
            break;
        }
    };
    auto finish = [&] {
        if (opt.format == CheckFormat::Junit) writeCheckJunit(all, out);
        return status;
    };
    if (threads <= 1) {
        for (const QString& path : paths)
            print(checkOne(program, opt, path));
        return finish();
    }

    // The threads take the files in turn; this one prints each report as
    // soon as those before it are printed.
    std::vector<CheckFindings> reports(size_t(paths.size()));
    // Written only under the mutex: std::vector<bool> packs its flags into shared words, so two
    // threads setting neighbouring flags without it would race.
    std::vector<bool> done(size_t(paths.size()), false);
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        // Each fetch-and-add hands out a distinct index, so each path is checked exactly once.
        for (qsizetype i; (i = next++) < paths.size();) {
            CheckFindings report = checkOne(program, opt, paths[i]);
            {
                const std::lock_guard<std::mutex> lock(mutex);
                reports[size_t(i)] = std::move(report);
                done[size_t(i)] = true;
            }
            ready.notify_all();
        }
    };
    std::vector<std::thread> workers;
    workers.reserve(size_t(threads));
    for (int t = 0; t < threads; ++t)
        workers.emplace_back(work);
    for (size_t i = 0; i < reports.size(); ++i) {
        CheckFindings report;
        {
            std::unique_lock<std::mutex> lock(mutex);
            // Waits for report i even when later ones are ready; those stay in the vector until
            // their turn.
            ready.wait(lock, [&] { return bool(done[i]); });
            report = std::move(reports[i]);
        }
        print(std::move(report));
    }
    for (std::thread& t : workers)
        t.join();
    return finish();
}

} // namespace varno
