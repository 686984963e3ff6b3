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
    <message id="sKnobsMightNotAvail">
        <source>Some knobs might not be available in every program.</source>
        <translation>Some knobs might not be available in every program.</translation>
    </message>
    <message id="cConnections">
        <source>Connections</source>
        <translation>Connections</translation>
    </message>
    <message id="tOptionsPdDlgImport">
        <source>Import</source>
        <translation>Import</translation>
    </message>
    <message id="cReset">
        <source>Reset</source>
        <translation>Reset</translation>
    </message>
    <message id="tOptionsPdDlgExport">
        <source>Export</source>
        <translation>Export</translation>
    </message>
    <message id="cHelpTextNotInPontrelMode">
        <source>Pontrel mode is off on the surface: choose a Pontrel preset on it to assign its controls here.</source>
        <translation>Pontrel mode is off on the surface: choose a Pontrel preset on it to assign its controls here.</translation>
    </message>
    <message id="sResetDevice">
        <source>Reset Device</source>
        <translation>Reset Device</translation>
    </message>
    <message id="sOptions">
        <source>Options</source>
        <translation>Options</translation>
    </message>
    <message id="sMainPreset">
        <source>Preset:</source>
        <translation>Preset:</translation>
    </message>
    <message id="tMainPageMakeSureConnection">
        <source>Make sure the surface is connected to this computer by USB and switched on.</source>
        <translation>Make sure the surface is connected to this computer by USB and switched on.</translation>
    </message>
    <message id="tMainPageNoDeviceFound">
        <source>No surface found</source>
        <translation>No surface found</translation>
    </message>
    <message id="tMainPageNotInPontrelMode">
        <source>The surface is not in Pontrel mode. Choose a Pontrel preset on the surface to edit its controls.</source>
        <translation>The surface is not in Pontrel mode. Choose a Pontrel preset on the surface to edit its controls.</translation>
    </message>
</context>
</TS>
