-- The package's Japanese texts, set after wixl has built it (wixl crashes on
-- them). One statement a line; tools/release/package.sh stores them in Shift-JIS.
UPDATE `Property` SET `Value` = 'Quorlin データ放送受信ソフト' WHERE `Property` = 'ProductName'
UPDATE `Shortcut` SET `Name` = 'MAPTUNE|quorlin ＴＶセットアップ', `Description` = '受信チャンネルの設定' WHERE `Shortcut` = 'MaptuneShortcut'
UPDATE `LaunchCondition` SET `Description` = 'より新しい版の Quorlin がインストールされています。' WHERE `Condition` = 'NOT WIX_DOWNGRADE_DETECTED'
UPDATE `File` SET `FileName` = 'README.TXT|お読みください.txt' WHERE `File` = 'ReadMe'
UPDATE `Shortcut` SET `Name` = 'README|quorlin お読みください', `Description` = 'Quorlin の説明' WHERE `Shortcut` = 'ReadMeShortcut'
