// The Object filter's POV-Ray text: the solid of a primitive form with its material (an
// image map declared first), or an object of the Import form's mesh, declared once before.
#include <string>

#include "core/PovText.h"
#include "filters/FilterObject.h"

namespace {

// Roughness for both AppendPovTexture calls on primitive forms: the fast texture over an image and
// the plain one without an image.
constexpr float kObjectRoughness = 0.024336f;

// The texture placement of a primitive form with an image, by "Mapping=".
std::string TexturePlacement(std::uint32_t mapping, std::uint32_t form, bool& spherical) {
    // Cleared first, so the flag is true for one case alone: a sphere whose mapping is above 2. A
    // sphere with mapping 0, 1 or 2 still gets a flat projection.
    spherical = false;
    switch (mapping) {
    // POV-Ray lays an image over the unit square from 0 to 1 in x and y. The shift centres it and
    // the scale fits it to solids reaching from -1 to 1: 0 goes to -0.5, then -1, and 1 goes to
    // 0.5, then 1. The rotations between them pick the axis the image is projected along, so the
    // order matters.
    case 0: return "translate<-0.5, -0.5, -0.5> rotate <90, 0, 0> rotate <0, 0, 90> scale 2";
    case 1: return "translate<-0.5, -0.5, -0.5> rotate <90, 0, 0> scale 2";
    case 2: return "translate<-0.5, -0.5, -0.5> scale 2";
    default:
        if (form == OBJECT_SPHERE) {
            spherical = true;
            // POV-Ray's spherical map has its poles on the y axis; the turn about x brings them
            // onto z.
            return "rotate <90, 0, 0>";
        }
        return "translate<-0.5, -0.5, -0.5>";
    }
}

}  // namespace

// The name has to be copied between the two TranslateKindWords calls, because the second one
// switches the state the first one set. WriteMeshInclude and WritePov both go through here, so the
// declaration and the reference agree.
std::string FilterObject_cls::PovMeshName() const {
    FilterObjectData_cls& d = *ObjectData();
    d.TranslateKindWords(0);
    const std::string name = d.FilterName.valueText;
    d.TranslateKindWords(1);
    return PovIdentifier("MESH_" + name);
}

void FilterObject_cls::WriteMeshInclude(std::string& out, const PovSceneContext& context) {
    FilterObjectData_cls& d = *ObjectData();
    if (d.ObjectType.value != OBJECT_IMPORT) return;
    PovObjectMesh_cls& mesh = meshes[0];
    // Slot 0 is loaded here when nothing has filled it yet, so the text doesn't depend on the
    // object having been drawn before.
    if (mesh.arrays.positions.empty()) LoadMeshSlot(0, 0);
    MaterialColors colors;
    GetMaterialColors(colors, 0.0);
    d.TranslateKindWords(0);
    const std::string name = d.FilterName.valueText;
    d.TranslateKindWords(1);
    mesh.WritePov(out, name, d.MaterialType.value == 1, colors, d.texture.WritePovReflection(false),
                  d.texture.WritePovNormal(1), context);
    // A mesh2 source that is gone declares nothing: an empty union keeps the scene whole.
    if (mesh.povName.empty() || out.find("#declare " + mesh.povName + "=") == std::string::npos) {
        // Declared under PovMeshName(), the identifier WritePov puts into its "object {" block;
        // without it POV-Ray would stop at an undeclared name.
        out += "#declare " + PovMeshName() + "=union{};\n";
    }
}

// Both branches end by declaring <name>_TEXTURE, the one name WritePov refers to, so the caller
// needn't know which was taken. The pigment comes first because POV-Ray reads in order and the
// textures after it name it.
void FilterObject_cls::WritePovMaterialDeclarations(std::string& out, const std::string& name,
                                                    const MaterialColors& colors, bool sphericalMap,
                                                    const std::string& reflection, const std::string& normal,
                                                    bool colorModulation) {
    const SceneObjTexture& texture = ObjectData()->texture;
    out += "#declare " + name + "_PIGMENT=pigment{";
    AppendPovImageMap(out, texture.TexFormat0.ToOpen(), texture.TextureInterpolate.value == 1, false,
                      sphericalMap ? 1 : 0, 1.0f);
    out += "}\n";
    std::string transform;
    texture.WritePovTextureTransform(transform);
    // Fast colouring puts everything into a single texture and hands the image's transform to
    // AppendPovTexture. The other way declares a diffuse and an ambient-specular texture and
    // averages them.
    if (ThePovTextOptions().FastColoring()) {
        out += "#declare " + name + "_TEXTURE=\n";
        AppendPovTexture(out, "", 1, colors, kObjectRoughness, normal, reflection, transform, name + "_PIGMENT", false,
                         colorModulation);
        return;
    }
    out += "#declare " + name + "_DIFFUSE=\n";
    AppendPovDiffuseTexture(out, name + "_PIGMENT", colors, reflection, normal);
    out += ";\n#declare " + name + "_AMBIENT_SPECULAR=\n";
    AppendPovAmbientSpecularTexture(out, name + "_PIGMENT", colors, reflection, normal);
    out += ";\n#declare " + name + "_TEXTURE=\ntexture {\n\taverage\n\ttexture_map {\n\t\t[ " + name +
           "_DIFFUSE ]\n\t\t[ " + name + "_AMBIENT_SPECULAR ]\n\t}\n";
    // Written inside the outer texture, after the map, so it moves both averaged parts together.
    // The line end is added only if the transform doesn't bring its own.
    if (!transform.empty()) out += "\t" + transform + (transform.back() == '\n' ? "" : "\n");
    out += "};\n";
}

// Appends in a fixed order: material declarations, the opened solid, its texture, interior and
// photons, then the transforms and closing brace. The declarations must be complete before the
// solid opens, since its texture line uses them.
void FilterObject_cls::WritePov(std::string& out, const ObjectPovRequest& request, const PovSceneContext& context) {
    FilterObjectData_cls& d = *ObjectData();
    if (!d.FilterValid.value && !request.force) return;
    // An object in world coordinates is left out of copies, even when the request is forced.
    if (d.WorldCoord.value && request.inCopy) return;
    const std::string& I = request.indent;
    d.TranslateKindWords(0);
    const std::string name = PovIdentifier(d.FilterName.valueText);
    d.TranslateKindWords(1);

    const SceneObjTexture& texture = d.texture;
    const std::string reflection = texture.WritePovReflection(false);
    const std::string normal = texture.WritePovNormal(1);
    MaterialColors colors;
    d.GetMaterialColors(colors, texture);
    const bool hasImage = texture.TexFormat0.valueText != "NONE" && !texture.TexFormat0.valueText.empty();
    // A type number beyond the known ones is written as a cube, so the default case below serves
    // the Import form.
    const std::uint32_t form = d.ObjectType.value > OBJECT_IMPORT ? OBJECT_CUBE : d.ObjectType.value;

    std::string placement;
    if (form != OBJECT_IMPORT && hasImage) {
        bool spherical = false;
        placement = TexturePlacement(texture.Mapping.value, form, spherical);
        WritePovMaterialDeclarations(out, name, colors, spherical, reflection, normal, request.colorModulation);
    }
    // Solids are centred on the origin with z as their axis, and the brace stays open for the
    // lines that follow. POV-Ray's torus lies around the y axis, hence its extra turn.
    switch (form) {
    case OBJECT_CUBE: out += I + "box { <-1, -1, -1>, <1, 1, 1>\n"; break;
    case OBJECT_PLANE: out += I + "polygon { 4, <-1, -1, 0>, <1, -1, 0>, <1, 1, 0>, <-1, 1, 0>\n"; break;
    case OBJECT_SPHERE: out += I + "sphere { <0, 0, 0>, 1\n"; break;
    case OBJECT_CYLINDER: out += I + "cylinder { <0, 0, -1>, <0, 0, 1>, 1\n"; break;
    case OBJECT_CONE: out += I + "cone { <0, 0, -1>, 1, <0, 0, 1>, 0\n"; break;
    case OBJECT_TORUS: out += I + "torus { 1, 0.35\n" + I + "\trotate <90, 0, 0>\n"; break;
    default: out += "object {\n\t" + PovMeshName() + "\n"; break;
    }
    // An imported mesh is skipped here because WriteMeshInclude already passed the material to the
    // mesh's own text.
    if (form != OBJECT_IMPORT && d.MaterialType.value == 0) {
        if (hasImage) {
            out += I + "\ttexture{ " + name + "_TEXTURE " + placement + "}\n";
        } else {
            AppendPovTexture(out, I + "\t", ThePovTextOptions().FastColoring() ? 1 : 0, colors, kObjectRoughness,
                             normal, reflection, "", "", false, request.colorModulation);
        }
    }
    // Adds a fully filtering layer tinted by clrMod, an identifier the scene must have declared
    // before this text is parsed.
    if (form == OBJECT_IMPORT && d.MaterialType.value == 0 && request.colorModulation) {
        out += I + "\ttexture { pigment { rgb clrMod filter 1} }\n";
    }
    texture.WritePovInterior(out);
    // Alpha counts only when a transmit type is set: with type 0 an Alpha of 0.4 still gives 1.
    const float alpha = texture.TransmitType.value != 0 ? texture.Alpha.value : 1.0f;
    AppendPovObjectPhotons(out, context.photons, alpha, texture.ReflectMin.value, texture.ReflectMax.value,
                           texture.PhotonTarget.value, texture.PhotonCollect.value);
    // POV-Ray applies transforms in the order written, so the affine matrix acts in the object's
    // own space before the filter's placement. Swapping the two would shear or scale about the
    // wrong origin.
    out += I + d.AffineMatrixText() + "\n";
    out += I;
    d.WritePovTransform(out, request.time, {}, 0);
    if (!request.extra.empty()) out += I + "\t" + request.extra + "\n";
    if (texture.CastShadow.value == 0) out += I + "no_shadow\n";
    // Without `close` the block is left open, and the caller has to add the brace.
    if (request.close) out += I + "} //\n";
}
