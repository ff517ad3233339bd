// The POV-Ray text of a mesh: its materials as declared textures and the mesh as a mesh2
// object, or an include of the mesh2 file it was read from. The long lists are formatted
// on six workers at once, each into its own text.
#include <cmath>
#include <filesystem>

#include "core/FileUtil.h"
#include "core/NumberFormat.h"
#include "core/ParallelFor.h"
#include "render/PovObjectMesh.h"

namespace {

// Both the plain material and the fast textured one hand this same value to AppendPovTexture, so
// the two forms match.
constexpr float kMeshRoughness = 0.024336f;

// A NaN or an infinity would be printed by %f as a word, which is not a number in a scene file, so
// it is written as 0.
float Finite(float value) { return std::isfinite(value) ? value : 0.0f; }

// Tabs and line ends around the items of one list: a tab before every `perLine`-th item, a
// line end after it; after the last item a tab when the line is not full, then "\t}\n".
class ListLayout {
public:
    // Keeps a reference to the caller's string, which must outlive the layout. perLine is a
    // divisor and must not be 0.
    ListLayout(std::string& out, std::size_t perLine) : out_(out), perLine_(perLine) {}
    void Before() {
        if (count_ % perLine_ == 0) out_ += '\t';
    }
    void After() {
        ++count_;
        if (count_ % perLine_ == 0) out_ += '\n';
    }
    void Close() {
        // With 3 a line, a fourth item leaves its line open, so a tab goes before the closing
        // text. After 3 items, or none, the cursor is already at a line start and only "\t}\n" is
        // added.
        if (count_ % perLine_ != 0) out_ += '\t';
        out_ += "\t}\n";
    }

private:
    std::string& out_;
    std::size_t perLine_;
    std::size_t count_ = 0;
};

// Vectors of `width` floats with `decimals` decimals, `perLine` a line; nothing for none.
std::string FormatMeshVectors(const std::vector<float>& values, int width, int decimals, std::size_t perLine) {
    std::string out;
    // The integer division drops an incomplete vector at the end: 7 floats at width 3 give 2
    // vectors.
    const std::size_t count = values.size() / static_cast<std::size_t>(width);
    if (count == 0) return out;
    // Only an estimate of the size (33 bytes for a vector of 3 floats with 6 decimals); the string
    // still grows for longer numbers.
    out.reserve(count * static_cast<std::size_t>(width) * (static_cast<std::size_t>(decimals) + 5));
    ListLayout layout(out, perLine);
    for (std::size_t i = 0; i < count; ++i) {
        const float* v = &values[i * static_cast<std::size_t>(width)];
        layout.Before();
        if (width == 3) {
            numfmt::AppendFormat(out, "<%.*f,%.*f,%.*f>,", decimals, Finite(v[0]), decimals, Finite(v[1]), decimals,
                                 Finite(v[2]));
        } else {
            numfmt::AppendFormat(out, "<%.*f,%.*f>,", decimals, Finite(v[0]), decimals, Finite(v[1]));
        }
        layout.After();
    }
    layout.Close();
    return out;
}

// The faces of the command list as triangle fans of `indices`, 5 a line, each followed by
// its material index when there are two materials or more.
std::string FormatMeshFaces(const std::vector<int>& commands, const std::vector<std::uint32_t>& indices,
                            std::size_t materialCount) {
    std::string out;
    if (indices.empty()) return out;
    out.reserve(indices.size() * 10);
    ListLayout layout(out, 5);
    // WriteMesh2 passes 1 for the normal and texture index lists, so material numbers appear among
    // the vertex faces alone.
    const bool withMaterial = materialCount >= 2;
    // Faces ahead of the first material command belong to material 0.
    int material = 0;
    std::size_t offset = 0;
    // Writes the next polygon of the index list and moves offset past it. The same commands are
    // walked for vertex, normal and texture indices, so the n-th triangle of each list is the same
    // triangle as long as the lists have equal length.
    auto face = [&](std::size_t corners) {
        if (offset + corners > indices.size()) {
            // A command asking for more corners than are left ends the list: with offset at the
            // end, later faces find no corners either.
            offset = indices.size();
            return;
        }
        // Every triangle shares the first corner: 5 corners at offset 10 give entries (10,11,12),
        // (10,12,13) and (10,13,14). One or two corners give no triangle, but offset still passes
        // them.
        for (std::size_t j = 1; j + 1 < corners; ++j) {
            layout.Before();
            if (withMaterial) {
                numfmt::AppendFormat(out, "<%u,%u,%u>,%d,", indices[offset], indices[offset + j],
                                     indices[offset + j + 1], material);
            } else {
                numfmt::AppendFormat(out, "<%u,%u,%u>,", indices[offset], indices[offset + j], indices[offset + j + 1]);
            }
            layout.After();
        }
        offset += corners;
    };
    // Entries differ in length, so each branch advances i itself: 2 for a material, 3 for a batch,
    // 1 for a single polygon.
    for (std::size_t i = 0; i < commands.size();) {
        if (commands[i] == kMeshMaterialCommand) {
            if (i + 1 < commands.size()) material = commands[i + 1];
            i += 2;
        } else if (commands[i] == kMeshBatchCommand) {
            // A batch is the command, its kind and its face count. A batch cut short at the end of
            // the list counts as 0 faces rather than reading past it.
            const std::size_t corners = i + 1 < commands.size() && commands[i + 1] == kMeshQuads ? 4 : 3;
            const int count = i + 2 < commands.size() ? commands[i + 2] : 0;
            for (int f = 0; f < count; ++f) face(corners);
            i += 3;
        } else {
            // Other negative entries become polygons of 0 corners, which write nothing and consume
            // no indices.
            face(static_cast<std::size_t>(std::max(commands[i], 0)));
            ++i;
        }
    }
    layout.Close();
    return out;
}

// The comparison works on the text of the paths alone: "/p/mesh/a.pov" seen from "/p/scene"
// becomes "../mesh/a.pov". Where no relative path can be formed, the result is empty and the
// source path is used as it stands.
std::string IncludePath(const std::string& source, const PovSceneContext& context) {
    if (context.absolutePaths || context.workFolder.empty()) return source;
    const std::filesystem::path relative =
        std::filesystem::path(source).lexically_relative(std::filesystem::path(context.workFolder));
    return relative.empty() ? source : relative.generic_string();
}

}  // namespace

// Declares a texture from colours alone, with no image; WritePovMaterials uses it for materials
// without a texture path.
void WritePovPlainMaterial(std::string& out, const std::string& textureName, const MaterialColors& colors,
                           const std::string& reflection, const std::string& normal) {
    out += "#declare " + textureName + "=\n";
    AppendPovTexture(out, "", ThePovTextOptions().FastColoring() ? 1 : 0, colors, kMeshRoughness, "", reflection,
                     normal, "", false, false);
}

// Given colours replace those of every material, while the images stay the materials' own; null
// keeps each material's colours. The names, "_Tex" and the position in the list, must be formed
// exactly as in WritePovTextureList and WritePovTextureReference, which refer to them.
void MeshMaterialList::WritePovMaterials(std::string& out, const std::string& name, const MaterialColors* colors,
                                         const std::string& reflection, const std::string& normal) const {
    for (std::size_t i = 0; i < materials.size(); ++i) {
        const MeshMaterial& material = materials[i];
        const std::string texture = PovIdentifier(name + "_Tex" + std::to_string(i));
        MaterialColors triple = colors ? *colors : material.Colors();
        if (material.texturePath.empty()) {
            WritePovPlainMaterial(out, texture, triple, reflection, normal);
            continue;
        }
        const std::string pigment = texture + "_PIGMENT";
        // The ambient alpha of the colours written, as the diffuse alpha below.
        const float g = std::sqrt(std::max(0.0f, 1.0f - triple.rgba[0][3]));
        // The pigment is declared before the textures that name it. An ambient alpha of 0.75 makes
        // g sqrt(0.25) = 0.5, so 0.5 is passed on; the max keeps an alpha above 1 from reaching
        // sqrt as a negative number.
        out += "#declare " + pigment + "=pigment{";
        // The filter's image is a path read from a project, found as every texture path of
        // the scene is; the library's own was found when the library was read.
        AppendPovImageMap(out, material.overridePath.empty() ? material.texturePath : PathToOpen(material.overridePath),
                          true, true, 0, 1.0f - g);
        out += "}\n";
        if (ThePovTextOptions().FastColoring()) {
            out += "#declare " + texture + "=\n";
            AppendPovTexture(out, "", 1, triple, kMeshRoughness, "", reflection, normal, pigment, false, false);
            // A copy, so that the adjusted alpha does not change the triple. A diffuse alpha of
            // 0.75 becomes 1 - sqrt(0.25) = 0.5.
            float diffuse[4] = {triple.rgba[1][0], triple.rgba[1][1], triple.rgba[1][2], triple.rgba[1][3]};
            diffuse[3] = 1.0f - std::sqrt(std::max(0.0f, 1.0f - diffuse[3]));
            AppendPovPigmentTexture(out, "", diffuse);
            out += ";\n";
        } else {
            // Both halves are declared first, since the averaged texture after them refers to them
            // by name.
            out += "#declare " + texture + "_DIFFUSE=\n";
            AppendPovDiffuseTexture(out, pigment, triple, reflection, normal);
            out += ";\n#declare " + texture + "_AMBIENT_SPECULAR=\n";
            AppendPovAmbientSpecularTexture(out, pigment, triple, reflection, normal);
            out += ";\n#declare " + texture + "=\ntexture {\n\taverage\n\ttexture_map {\n\t\t[ " + texture +
                   "_DIFFUSE ]\n\t\t[ " + texture + "_AMBIENT_SPECULAR ]\n\t}\n};\n";
        }
    }
}

// Two materials or more are listed in their own order, because the number after each face in
// face_indices is a position in this list.
void MeshMaterialList::WritePovTextureList(std::string& out, const std::string& name) const {
    if (materials.size() < 2) return;
    out += "\ttexture_list {\n\t" + std::to_string(materials.size()) + ",\n";
    for (std::size_t i = 0; i < materials.size(); ++i) {
        out += "\ttexture { " + PovIdentifier(name + "_Tex" + std::to_string(i)) + "}\n";
    }
    out += "\t}\n";
}

// The counterpart of the texture list: a single material is applied to the whole object, and any
// other count writes nothing here.
void MeshMaterialList::WritePovTextureReference(std::string& out, const std::string& name) const {
    if (materials.size() != 1) return;
    out += "\ttexture { " + PovIdentifier(name + "_Tex0") + "}\n";
}

void PovObjectMesh_cls::WritePov(std::string& out, const std::string& suffix, bool useMeshMaterials,
                                 const MaterialColors& colors, const std::string& reflection,
                                 const std::string& normal, const PovSceneContext& context) {
    // Set before any branch, since WriteMesh2 and the texture names take it from the member.
    povName = PovIdentifier("MESH_" + suffix);
    const std::string extension = FileExtension(sourcePath);
    if (extension == "pov" || extension == "POV") {
        if (sourcePath.empty() || declaredName.empty()) return;
        // The given colours are used whatever useMeshMaterials says; that flag matters only for a
        // mesh written out below.
        materialList.WritePovMaterials(out, povName, &colors, reflection, normal);
        out += "#include " + PovString(IncludePath(sourcePath, context)) + "\n";
        out += "#declare " + povName + "=object{\n\t" + declaredName + "\n";
        materialList.WritePovTextureReference(out, povName);
        out += "};\n";
    } else if (!arrays.positions.empty()) {
        WriteMesh2(out, useMeshMaterials, colors, reflection, normal);
    } else {
        // An empty union keeps the name declared, so that a scene using it still parses.
        out += "#declare " + povName + "=union{};\n";
    }
}

void PovObjectMesh_cls::WriteMesh2(std::string& out, bool useMeshMaterials, const MaterialColors& colors,
                                   const std::string& reflection, const std::string& normal) const {
    materialList.WritePovMaterials(out, povName, useMeshMaterials ? nullptr : &colors, reflection, normal);
    out += "#declare " + povName + "=mesh2{\n";
    // Each worker writes only its own string and the mesh arrays are only read, so no lock is
    // needed. The strings are joined right after RunWorkers, which relies on all workers having
    // ended by then.
    std::string texts[6];
    const std::size_t materialCount = materialList.materials.size();
    RunWorkers(6, [&](int worker) {
        switch (worker) {
        case 0: texts[0] = FormatMeshVectors(arrays.positions, 3, 6, 3); break;
        case 1: texts[1] = FormatMeshVectors(arrays.normals, 3, 3, 4); break;
        case 2: texts[2] = FormatMeshVectors(arrays.texCoords, 2, 6, 5); break;
        case 3: texts[3] = FormatMeshFaces(arrays.commands, arrays.vertexIndices, materialCount); break;
        case 4: texts[4] = FormatMeshFaces(arrays.commands, arrays.normalIndices, 1); break;
        default: texts[5] = FormatMeshFaces(arrays.commands, arrays.texIndices, 1); break;
        }
    });
    // This one count heads all three index lists, so it has to agree with the fans FormatMeshFaces
    // writes.
    const std::string triangles = std::to_string(TriangleCount());
    out += "\tvertex_vectors{\n\t\t" + std::to_string(arrays.positions.size() / 3) + ",\n" + texts[0];
    // POV-Ray refuses an empty list: a mesh without normals or coordinates writes none.
    if (!arrays.normals.empty()) out += "\tnormal_vectors{\n\t\t" + std::to_string(arrays.normals.size() / 3) + ",\n" + texts[1];
    if (!arrays.texCoords.empty()) out += "\tuv_vectors{\n\t\t" + std::to_string(arrays.texCoords.size() / 2) + ",\n" + texts[2];
    materialList.WritePovTextureList(out, povName);
    // FormatMeshFaces returns nothing at all for an empty index list, so the closing brace is
    // supplied here.
    out += "\tface_indices{\n\t\t" + triangles + ",\n" + (texts[3].empty() ? "\t}\n" : texts[3]);
    // Indices are written only together with the vectors they point into.
    if (!arrays.normalIndices.empty() && !arrays.normals.empty()) out += "\tnormal_indices{\n\t\t" + triangles + ",\n" + texts[4];
    if (!arrays.texIndices.empty() && !arrays.texCoords.empty()) out += "\tuv_indices{\n\t\t" + triangles + ",\n" + texts[5];
    materialList.WritePovTextureReference(out, povName);
    out += "};\n";
}
