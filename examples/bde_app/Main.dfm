object MainForm: TMainForm
  Left = 192
  Top = 107
  Width = 640
  Height = 420
  Caption = 'BDE sample: customers'
  Color = clBtnFace
  Font.Charset = DEFAULT_CHARSET
  Font.Color = clWindowText
  Font.Height = -11
  Font.Name = 'MS Sans Serif'
  Font.Style = []
  OldCreateOrder = False
  PixelsPerInch = 96
  TextHeight = 13
  object grdCustomers: TDBGrid
    Left = 8
    Top = 8
    Width = 616
    Height = 330
    DataSource = dsCustomers
    TabOrder = 0
  end
  object btnOrders: TButton
    Left = 8
    Top = 348
    Width = 100
    Height = 25
    Caption = '&Orders...'
    TabOrder = 1
    OnClick = btnOrdersClick
  end
  object dsCustomers: TDataSource
    DataSet = DM.qCustomers
    Left = 560
    Top = 16
  end
end
