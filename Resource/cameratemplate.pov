// Camera of a flythrough that keeps the anchor in view: the camera's key-framed position
// looks at the anchor's key-framed position; the rotation's x rolls it about that line.
#declare CamPos0 = <Camera_Translate_x, Camera_Translate_y, Camera_Translate_z>;
#declare CamTarget = <Anchor_Translate_x, Anchor_Translate_y, Anchor_Translate_z>;
#declare CamDir = CamTarget - CamPos0;
// A camera on its anchor looks along +x, as an unturned camera does.
#if (vlength(CamDir) < 1e-9)
	#declare CamDir = <1, 0, 0>;
#end
#declare CamDir = vnormalize(CamDir);
#declare CamUp0 = <0, 0, 1>;
#if (vlength(vcross(CamDir, CamUp0)) < 1e-9)
	#declare CamUp0 = <1, 0, 0>;
#end
#declare CamSide0 = vnormalize(vcross(CamDir, CamUp0));
#declare CamUp1 = vcross(CamSide0, CamDir);
#declare CamR = radians(Camera_Rotation_x);
#declare CamUp = CamUp1 * cos(CamR) + CamSide0 * sin(CamR);
#declare CamSide = CamSide0 * cos(CamR) - CamUp1 * sin(CamR);
// A stereo eye sits half the eye distance to its side and, toed in, turns to the middle.
#declare CamPos = CamPos0 + CamSide * StereoFactor * Stereogram_DistanceOfEye / 2;
#declare CamDir = vnormalize(CamDir - CamSide * StereoFactor * tan(radians(StereoToeIn)));
#declare tgt3 = CamDir;
#declare Camera = camera {
CAMERATYPE
	location CamPos
	look_at CamPos + CamDir
	sky CamUp
	// Scenes declare CameraAngle; on its own (the clipboard's text) the renderer's angle.
	#ifdef (CameraAngle) angle CameraAngle #end
	right -x*image_width/image_height
FOCALBLUR
}
