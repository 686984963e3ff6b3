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
    <message id="Error while saving. Please choose another location!">
        <source>Error while saving. Please choose another location!</source>
        <translation>Error while saving. Please choose another location!</translation>
    </message>
    <message id="Error importing file. This file isn&apos;t a valid preset file.">
        <source>Error importing file. This file isn&apos;t a valid preset file.</source>
        <translation>Error importing file. This file isn&apos;t a valid preset file.</translation>
    </message>
    <message id="sMenuApplication">
        <source>Pontrel</source>
        <translation>Pontrel</translation>
    </message>
    <message id="sMenuWebSite">
        <source>Web Site</source>
        <translation>Web Site</translation>
    </message>
    <message id="sMenuHide">
        <source>Hide Pontrel</source>
        <translation>Hide Pontrel</translation>
    </message>
    <message id="sMenuQuit">
        <source>Quit Pontrel</source>
        <translation>Quit Pontrel</translation>
    </message>
    <message id="sMenuWindow">
        <source>Window</source>
        <translation>Window</translation>
    </message>
    <message id="sMenuMainWindow">
        <source>Main Window</source>
        <translation>Main Window</translation>
    </message>
    <message id="sMenuHelp">
        <source>Pontrel Help</source>
        <translation>Pontrel Help</translation>
    </message>
    <message id="sMenuManuals">
        <source>Manuals</source>
        <translation>Manuals</translation>
    </message>
    <message id="sManual">
        <source>Manual</source>
        <translation>Manual</translation>
    </message>
    <message id="sManualsNotFound">
        <source>The manuals folder was not found. Installing the application again restores it.</source>
        <translation>The manuals folder was not found. Installing the application again restores it.</translation>
    </message>
    <message id="sHelp">
        <source>Help</source>
        <translation>Help</translation>
    </message>
    <message id="sHelpDlgHelpYourself">
        <source>Help yourself</source>
        <translation>Help yourself</translation>
    </message>
    <message id="sHelpDlgHelpYourselfText">
        <source>The manual tells how to connect the surface, what Pontrel mode does, and how to set up the presets and their OSC and MQTT connections.</source>
        <translation>The manual tells how to connect the surface, what Pontrel mode does, and how to set up the presets and their OSC and MQTT connections.</translation>
    </message>
    <message id="sHelpDlgContactUs">
        <source>Contact us</source>
        <translation>Contact us</translation>
    </message>
    <message id="sHelpDlgContactUsText">
        <source>A question the manual does not answer? Write to us through our contact page.</source>
        <translation>A question the manual does not answer? Write to us through our contact page.</translation>
    </message>
    <message id="sHelpDlgFeedbackBugs">
        <source>Feedback and bugs</source>
        <translation>Feedback and bugs</translation>
    </message>
    <message id="sHelpDlgFeedbackBugsText">
        <source>Found a bug or missing a feature? Tell us; news and new versions are on our web site.</source>
        <translation>Found a bug or missing a feature? Tell us; news and new versions are on our web site.</translation>
    </message>
    <message id="sDown">
        <source>Down</source>
        <translation>Down</translation>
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
    <message id="cTableModeOff">
        <source>Off</source>
        <translation>Off</translation>
    </message>
    <message id="cTableModeOSC">
        <source>OSC</source>
        <translation>OSC</translation>
    </message>
    <message id="cTableModeMedia">
        <source>Media Key</source>
        <translation>Media Key</translation>
    </message>
    <message id="cTableModeStart">
        <source>Start</source>
        <translation>Start</translation>
    </message>
    <message id="cTableModeLayer">
        <source>Layer</source>
        <translation>Layer</translation>
    </message>
    <message id="cTableModeMQTT">
        <source>MQTT</source>
        <translation>MQTT</translation>
    </message>
    <message id="cAddress">
        <source>Address</source>
        <translation>Address</translation>
    </message>
    <message id="cLayerNone">
        <source>Base layer</source>
        <translation>Base layer</translation>
    </message>
    <message id="cLayerPan">
        <source>Pan</source>
        <translation>Pan</translation>
    </message>
    <message id="cLayerEQ">
        <source>EQ</source>
        <translation>EQ</translation>
    </message>
    <message id="cLayerSend">
        <source>Send</source>
        <translation>Send</translation>
    </message>
    <message id="cLayerFX">
        <source>FX</source>
        <translation>FX</translation>
    </message>
    <message id="Can&apos;t start this. Please make sure it exists.">
        <source>Can&apos;t start this. Please make sure it exists.</source>
        <translation>Can&apos;t start this. Please make sure it exists.</translation>
    </message>
</context>
</TS>
