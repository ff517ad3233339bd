// The camera and anchor paths: their start, the camera's evaluation, the "Camera Path"
// root that children follow, and their settings sections.
#include <gtest/gtest.h>

#include <memory>
#include <sstream>
#include <string>

#include "params/ParamGroup.h"
#include "scene/CameraPath.h"
#include "tests/scene/SceneObjTestSupport.h"

namespace {

using scenetest::SceneTest;
using scenetest::SetValues;

class CameraPathTest : public SceneTest {
protected:
    // Camera and anchor as the core builds them, listed as scene objects.
    void MakeCameraAndAnchor() {
        auto cameraObject = std::make_unique<CameraPath_cls>();
        auto anchorObject = std::make_unique<AnchorPath_cls>();
        camera = cameraObject.get();
        anchor = anchorObject.get();
        InstallCameraPathRoot(*camera, *anchor);
        objects.push_back(std::move(cameraObject));
        objects.push_back(std::move(anchorObject));
    }

    // Reads a settings text as the settings reader does: each line to the camera, whose
    // line may come back replaced, then to the anchor.
    static void ReadSections(const std::string& text, CameraPath_cls& toCamera, AnchorPath_cls& toAnchor) {
        std::istringstream in(text);
        std::string line;
        while (std::getline(in, line)) {
            toCamera.FromText(in, line);
            toAnchor.FromText(in, line);
        }
    }

    CameraPath_cls* camera = nullptr;
    AnchorPath_cls* anchor = nullptr;
};

std::vector<double> ValuesAt0(ParamGroup_cls& group) { return group.GetValues(0, -1, 0); }

TEST_F(CameraPathTest, FreshCameraAndAnchorEvaluateToTheirStart) {
    MakeCameraAndAnchor();
    EXPECT_EQ(camera->id, 0);
    EXPECT_EQ(anchor->id, 1);
    ASSERT_TRUE(camera->EvaluateWorldTransform(0, 0, {}));
    EXPECT_DOUBLE_EQ(camera->worldPose.position[0], -3);
    EXPECT_DOUBLE_EQ(camera->worldPose.position[1], 0);
    EXPECT_DOUBLE_EQ(camera->worldPose.position[2], 3);
    EXPECT_EQ(ValuesAt0(*camera->rotationGroup), (std::vector<double>{0, 45, 0}));
    // Turned about y: looking down towards the origin.
    EXPECT_NEAR(camera->worldPose.orientation.direction[0], 0.70711, 1e-4);
    EXPECT_NEAR(camera->worldPose.orientation.direction[2], -0.70711, 1e-4);
    for (double s : camera->worldPose.scale) EXPECT_EQ(s, 1);
    EXPECT_FLOAT_EQ(camera->viewAngle, 35);
    EXPECT_FLOAT_EQ(camera->clipMin, 0.03f);
    EXPECT_FLOAT_EQ(camera->clipMax, 5000);

    ASSERT_TRUE(anchor->EvaluateWorldTransform(0, 0, {}));
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(anchor->worldPose.position[i], 0);
        EXPECT_EQ(anchor->worldPose.scale[i], 1);
    }

    // Only the camera's three items are registered; its rotation heading and roll wrap.
    EXPECT_EQ(camera->config.ItemsText(), "CameraGeometry=0\nFishEyeOffset=0.000000\nCareraLookAnchor=0\n");
    EXPECT_EQ(camera->rotationGroup->tracks[0].wrapPeriod.value, 360);
    EXPECT_EQ(camera->rotationGroup->tracks[1].wrapPeriod.value, 0);
}

TEST_F(CameraPathTest, ChildrenFollowTheCameraByItsRootName) {
    MakeCameraAndAnchor();
    ASSERT_EQ(camera->Name(), "Camera Path");
    const std::vector<ParamGroup_cls*> children = camera->rootGroup->childGroups;
    ASSERT_EQ(children.size(), 5u);
    EXPECT_EQ(children[3], camera->cameraProperty.get());
    EXPECT_EQ(children[4], anchor->translateGroup.get());
    EXPECT_EQ(children[4]->owner, anchor);
    EXPECT_EQ(camera->rootGroup->owner, camera);

    SceneObj_cls& follower = Add("Follower", "Camera Path");
    SetValues(*follower.translateGroup, 1, 0, 0);
    ASSERT_TRUE(follower.EvaluateWorldTransform(0, 0, {}));
    EXPECT_DOUBLE_EQ(follower.worldPose.position[0], -2);
    EXPECT_DOUBLE_EQ(follower.worldPose.position[2], 3);

    SceneObj_cls& stranger = Add("Stranger", "Camera");
    SetValues(*stranger.translateGroup, 1, 0, 0);
    ASSERT_TRUE(stranger.EvaluateWorldTransform(0, 0, {}));
    EXPECT_DOUBLE_EQ(stranger.worldPose.position[0], 1);
    EXPECT_DOUBLE_EQ(stranger.worldPose.position[2], 0);

    // A camera met again in a parent loop still reports success.
    camera->ParentObjectName.valueText = "Follower";
    EXPECT_TRUE(camera->EvaluateWorldTransform(0, 0, {camera}));
}

TEST_F(CameraPathTest, SectionsWrittenAndReadBackAreTheSame) {
    MakeCameraAndAnchor();
    camera->CameraGeometry.value = 5;
    camera->FishEyeOffset.value = -12.5f;
    camera->CareraLookAnchor.value = true;
    camera->translateGroup->SetKeyFrame({1, 2, 3}, 0.5);
    camera->cameraProperty->SetKeyFrame({50, 0.1, 900}, 0.25);
    camera->scaleGroup->SetKeyFrame({4, 4, 4});
    anchor->translateGroup->SetKeyFrame({7, 8, 9}, 0.75);
    anchor->rotationGroup->SetKeyFrame({10, 20, 30});
    const std::string text = camera->ToText() + anchor->ToText() + "---AllLightSource\n";
    EXPECT_EQ(text.find("---CameraPath\nCameraGeometry=5\nFishEyeOffset=-12.500000\nCareraLookAnchor=1\n"
                        "-ParamGroup=Camera Translate\n"),
              0u);
    EXPECT_EQ(text.find(" Scale\n"), std::string::npos);
    EXPECT_EQ(text.find("Anchor Rotation"), std::string::npos);

    CameraPath_cls freshCamera;
    AnchorPath_cls freshAnchor;
    ReadSections(text, freshCamera, freshAnchor);
    EXPECT_EQ(freshCamera.ToText() + freshAnchor.ToText() + "---AllLightSource\n", text);
    // Only the translate keys of the anchor, no camera scale.
    EXPECT_EQ(ValuesAt0(*freshCamera.scaleGroup), (std::vector<double>{1, 1, 1}));
    EXPECT_EQ(ValuesAt0(*freshAnchor.rotationGroup), (std::vector<double>{0, 0, 0}));
    EXPECT_EQ(freshAnchor.translateGroup->GetValues(0.75, -1, 0), (std::vector<double>{7, 8, 9}));

    // The camera hands the first line after its groups back to the caller.
    std::istringstream in(text);
    std::string line;
    std::getline(in, line);
    ASSERT_TRUE(freshCamera.FromText(in, line));
    EXPECT_EQ(line, "---AnchorPath");
    AnchorPath_cls other;
    EXPECT_TRUE(other.FromText(in, line));
    EXPECT_EQ(line, "---AnchorPath");
    std::getline(in, line);
    EXPECT_EQ(line, "---AllLightSource");
}

TEST_F(CameraPathTest, ItemLinesInAnyOrderOrMissingAreRead) {
    MakeCameraAndAnchor();
    camera->CareraLookAnchor.value = true;
    const std::string text =
        "---CameraPath\n"
        "FishEyeOffset=30\r\n"
        "ParentObjectName=Somebody\n"
        "something else\n"
        "CameraGeometry=2\n"
        "-ParamGroup=Somebody Else\n"
        "Start\n";
    std::istringstream in(text);
    std::string line = "---CameraPath";
    std::getline(in, line);
    ASSERT_TRUE(camera->FromText(in, line));
    EXPECT_EQ(camera->CameraGeometry.value, 2);
    EXPECT_FLOAT_EQ(camera->FishEyeOffset.value, 30);
    EXPECT_TRUE(camera->CareraLookAnchor.value);  // missing: kept
    EXPECT_EQ(camera->ParentObjectName.valueText, "NONE");
    // A header naming none of the camera's groups ends the section and goes back.
    EXPECT_EQ(line, "-ParamGroup=Somebody Else");

    // Another line than the marker reads nothing; the stream's end ends the section.
    std::istringstream other("CameraGeometry=6\n");
    line = "---CameraPathX";
    EXPECT_FALSE(camera->FromText(other, line));
    std::istringstream cut("CameraGeometry=6\n");
    line = "---CameraPath";
    EXPECT_TRUE(camera->FromText(cut, line));
    EXPECT_EQ(camera->CameraGeometry.value, 6);
    EXPECT_EQ(line, "");
}

}  // namespace
