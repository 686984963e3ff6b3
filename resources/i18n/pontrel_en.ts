<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en">
<context>
    <name></name>
    <message id="sChannel">
        <source>Channel</source>
        <translation>Channel</translation>
    </message>
    <message id="sDoubleClick">
        <source>Double Click</source>
        <translation>Double Click</translation>
    </message>
    <message id="sMisc">
        <source>Miscellaneous</source>
        <translation>Miscellaneous</translation>
    </message>
    <message id="sRotate">
        <source>Rotate</source>
        <translation>Rotate</translation>
    </message>
    <message id="tEncoderPressed">
        <source>pressed</source>
        <translation>pressed</translation>
    </message>
    <message id="lTopLine">
        <source>Top Line</source>
        <translation>Top Line</translation>
    </message>
    <message id="lBottomLine">
        <source>Bottom Line</source>
        <translation>Bottom Line</translation>
    </message>
    <message id="lEncoderFunction">
        <source>Encoder Function</source>
        <translation>Encoder Function</translation>
    </message>
    <message id="cLeft">
        <source>Left</source>
        <translation>Left</translation>
    </message>
    <message id="cRight">
        <source>Right</source>
        <translation>Right</translation>
    </message>
    <message id="sDown">
        <source>Down</source>
        <translation>Down</translation>
    </message>
    <message id="Error while saving. Please choose another location!">
        <source>Error while saving. Please choose another location!</source>
        <translation>Error while saving. Please choose another location!</translation>
    </message>
    <message id="Error importing file. This file isn&apos;t a valid preset file.">
        <source>Error importing file. This file isn&apos;t a valid preset file.</source>
        <translation>Error importing file. This file isn&apos;t a valid preset file.</translation>
    </message>
    <message id="sUp">
        <source>Up</source>
        <translation>Up</translation>
    </message>
</context>
</TS>
