object MainForm: TMainForm
  Left = 192
  Top = 107
  Caption = 'Sample Viewer'
  ClientHeight = 240
  ClientWidth = 420
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'Tahoma'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object StatusLabel: TLabel
    Left = 8
    Top = 8
    Width = 200
    Height = 13
    Caption = 'Ready'
  end
  object lblTitle: TLabel
    Left = 8
    Top = 24
    Caption = 'lblTitle'
  end
  object OpenButton: TButton
    Left = 8
    Top = 200
    Width = 75
    Height = 25
    Hint = 
      'Open a text file and show its lines in the list below; the file ' +
      'is never changed'
    Caption = '&Open...'
    TabOrder = 0
  end
  object FileList: TListView
    Left = 8
    Top = 40
    Columns = <
      item
        Caption = 'File name'
        Width = 200
      end
      item
        Caption = 'Size'
      end>
    TabOrder = 1
    ViewStyle = vsReport
  end
  object ModeBox: TComboBox
    Left = 96
    Top = 200
    Items.Strings = (
      'Text'
      'Hexadecimal')
    TabOrder = 2
    Text = 'Text'
  end
  object LogTable: TTable
    DatabaseName = 'SAMPLEDB'
    TableName = 'FILELOG'
  end
  object DebugPanel: TPanel
    Left = 240
    Top = 200
    Caption = 'Debug output'
    TabOrder = 3
    object TraceCheck: TCheckBox
      Caption = 'Trace every call'
    end
  end
  object SaveDialog: TSaveDialog
    DefaultExt = 'txt'
    Filter = 'Text files (*.txt)|*.txt|All files|*.*'
    Title = 'Save the list'
  end
end
