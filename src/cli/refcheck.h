#pragma once

namespace varno {

class LoadedFile;

// What `varno-tool check` looks at beyond the format: the references its
// readers take on trust. An entie set's
// discriptions naming enums the set lacks; a map's cells holding tiles its
// tile set lacks and objects naming sprites its sprite set lacks. Each
// problem names the line of the value at fault. An entie set is checked when
// it read whole; a map also after its reader reported problems, against
// those of its sets that loaded. A map that read whole gets warnings for
// IDs used by two objects and targets that no object has as its ID
// (findIdFindings), on the line of the ID or target.
void checkReferences(LoadedFile& file);

} // namespace varno
