#include "cli/toolcheck.h"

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

// What check prints for one file, and whether it fails the run.
struct Report {
    QString text;
    bool failed = false;
};

QString warningLine(const Status& s) {
    const QString file = escapedText(s.file);
    const QString where = s.line > 0 ? QStringLiteral("%1:%2").arg(file).arg(s.line) : file;
    return QStringLiteral("%1: warning: %2").arg(where, escapedText(s.message));
}

Report checkOne(const ToolProgram& program, const ToolOptions& opt, const QString& path) {
    std::unique_ptr<ToolFile> file = program.newFile();
    file->path = path;
    file->kind = opt.kindOf(path);
    file->onlyChecked = true;
    file->load(toolAppDir(opt, path, file->kind), opt.entieSet);
    file->checkNames();
    Report report;
    for (const Status& s : file->problems)
        report.text += problemLine(s) + u'\n';
    for (const Status& s : file->warnings)
        report.text += (opt.strict ? problemLine(s) : warningLine(s)) + u'\n';
    report.failed = !file->ok() || (opt.strict && !file->warnings.isEmpty());
    return report;
}

} // namespace

int checkFiles(const ToolProgram& program, const ToolOptions& opt, QTextStream& err) {
    const QStringList& paths = opt.rest;
    const int threads = int(std::min<qsizetype>(
        opt.jobs > 0 ? opt.jobs : std::max(1, QThread::idealThreadCount()), paths.size()));
    int status = 0;
    auto print = [&](const Report& report) {
        err << report.text;
        if (report.failed) status = 1;
    };
    if (threads <= 1) {
        for (const QString& path : paths)
            print(checkOne(program, opt, path));
        return status;
    }

    // The threads take the files in turn; this one prints each report as
    // soon as those before it are printed.
    std::vector<Report> reports(size_t(paths.size()));
    std::vector<bool> done(size_t(paths.size()), false);
    std::mutex mutex;
    std::condition_variable ready;
    std::atomic<qsizetype> next{0};
    auto work = [&] {
        for (qsizetype i; (i = next++) < paths.size();) {
            Report report = checkOne(program, opt, paths[i]);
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
        Report report;
        {
            std::unique_lock<std::mutex> lock(mutex);
            ready.wait(lock, [&] { return bool(done[i]); });
            report = std::move(reports[i]);
        }
        print(report);
    }
    for (std::thread& t : workers)
        t.join();
    return status;
}

} // namespace varno
