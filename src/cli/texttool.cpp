/*
 * Runs the tool's shared command program with files that know only the kinds without pictures.
 * Each TextFile owns an entie set, an ino set and a prefab store, and hands them to the text-kind
 * helpers for loading, checking, dumping, saving and building.
 */
#include "cli/texttool.h"

#include "cli/toolfile.h"
#include "core/entie/entieset.h"
#include "core/ino/inoset.h"
#include "core/prefabs/prefabstore.h"

namespace varno {

namespace {

// A file of a kind without pictures, with the sets it reads into.
class TextFile : public ToolFile {
public:
    void load(const QString& appDir, const QString& entieSetPath) override {
        loadTextKind(*this, appDir, entieSetPath, {m_entieLib, m_inoLib, m_prefabLib});
    }
    // Names are checked against this file's own entie set alone.
    void checkNames() override { checkTextKind(*this, m_entieLib); }
    QJsonObject dump() const override {
        return dumpTextKind(kind, m_entieLib, m_inoLib, m_prefabLib);
    }
    Status save(const QString& outPath) const override {
        return saveTextKind(*this, m_entieLib, m_inoLib, m_prefabLib, outPath);
    }
    bool build(const JsonIn& json, const QString& appDir, const QString& entieSetPath) override {
        return buildTextKind(*this, json, appDir, entieSetPath,
                             {m_entieLib, m_inoLib, m_prefabLib});
    }

private:
    EntieSet m_entieLib;
    InoSet m_inoLib;
    PrefabStore m_prefabLib;
};

} // namespace

int runTextTool(const QStringList& args, QTextStream& out, QTextStream& err, bool processEnds) {
    ToolProgram program;
    program.processEnds = processEnds;
    // Each call makes a fresh TextFile with its own empty sets.
    program.newFile = [] { return std::make_unique<TextFile>(); };
    return runToolProgram(program, args, out, err);
}

} // namespace varno
